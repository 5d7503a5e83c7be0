// The session's screen-saver inhibit against a peer of the test's own that
// serves org.freedesktop.ScreenSaver on a private bus.

#include "platform/screen_saver_inhibit.h"

#include "test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace kadrel;

namespace {

// The screen saver of a desktop session: hands out cookies, and records what it was asked.
class ScreenSaverPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Requests in the order they arrived, each with its arguments, such as "UnInhibit 42".
    QStringList calls;
    // While true, Inhibit leaves the caller without a reply, and the test sends one when it
    // chooses.
    bool answerLater = false;
    QDBusMessage held; // an Inhibit not answered yet

public slots:
    // Qt takes the method's D-Bus arguments from the two strings alone. A trailing QDBusMessage is
    // filled in with the call itself, which is needed to answer it later.
    uint Inhibit(const QString &application, const QString &reason, const QDBusMessage &message)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        if (answerLater) {
            // Stops Qt from sending the return value as the reply, so the 0 below never reaches
            // the caller.
            message.setDelayedReply(true);
            held = message;
            return 0;
        }
        return 42;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// Puts the peer and the inhibit on two connections to a private bus daemon, both in this process.
// Replies need the event loop, so the tests wait with waitFor.
class ScreenSaverInhibitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The daemon prints its address on standard output, where the test reads it. With --nofork
        // it stays the process that QProcess started, so the kill in TearDown reaches it.
        busDaemon.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(busDaemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
        QDBusConnection serving = QDBusConnection::connectToBus(address, QStringLiteral("saver-peer"));
        ASSERT_TRUE(serving.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(serving.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &peer,
                                           QDBusConnection::ExportAllSlots));
        inhibit =
            std::make_unique<ScreenSaverInhibit>(QDBusConnection::connectToBus(address, QStringLiteral("program")));
    }
    void TearDown() override
    {
        // The inhibit goes first, while its connection and the daemon are still there.
        inhibit.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("saver-peer"));
        busDaemon.kill();
        busDaemon.waitForFinished(10000);
    }

    QProcess busDaemon;
    ScreenSaverPeer peer;
    std::unique_ptr<ScreenSaverInhibit> inhibit;
};

} // namespace

TEST_F(ScreenSaverInhibitTest, TakesTheInhibitOnceAndGivesItsCookieBack)
{
    inhibit->take();
    // A second take must not send a second Inhibit; the list of exactly two calls below proves it.
    inhibit->take();
    ASSERT_TRUE(test::waitFor([&] { return inhibit->isHeld(); }));
    inhibit->release();
    ASSERT_TRUE(test::waitFor([&] { return peer.calls.size() == 2; }));
    EXPECT_EQ(peer.calls, (QStringList{"Inhibit Kadrel: The public screen is showing", "UnInhibit 42"}));
    EXPECT_FALSE(inhibit->isHeld());
}

TEST_F(ScreenSaverInhibitTest, ACookieThatComesAfterTheReleaseIsGivenBackAtOnce)
{
    peer.answerLater = true;
    inhibit->take();
    // The call has to arrive before it can be answered, since peer.held is filled only then.
    ASSERT_TRUE(test::waitFor([&] { return peer.calls.size() == 1; }));
    inhibit->release(); // the program does not wait for the session's answer
    // The cookie is an unsigned 32-bit number on the bus, hence 7u. Naming the connection finds
    // the one opened in SetUp.
    ASSERT_TRUE(QDBusConnection(QStringLiteral("saver-peer")).send(peer.held.createReply(7u)));
    ASSERT_TRUE(test::waitFor([&] { return peer.calls.size() == 2; }));
    EXPECT_EQ(peer.calls.last(), "UnInhibit 7");
    EXPECT_FALSE(inhibit->isHeld());
}

#include "screen_saver_inhibit_test.moc"
