// Dial-up against python-dbusmock's NetworkManager on a private bus.

#include "net/dial_link.h"
#include "net/ftp_download.h"
#include "net/network_manager_dial_link.h"

#include "settings/net_keys.h"
#include "local_server.h"
#include "net_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;
const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// A bus of the test's own with the mocked NetworkManager on it.
class DialUpTest : public ::testing::Test, public NetFixture {
protected:
    void SetUp() override
    {
        busDaemon.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(busDaemon.waitForReadyRead(10000));
        address = QString::fromUtf8(busDaemon.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        mock.setProcessChannelMode(QProcess::ForwardedChannels);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                    QStringLiteral("--template"), QStringLiteral("networkmanager")});
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("dial-up-test")));
        ASSERT_TRUE(bus->isConnected());
        ASSERT_TRUE(waitFor([&] { return bus->interface()->isServiceRegistered(nm).value(); }));
        link = std::make_unique<NetworkManagerDialLink>(*bus);
        call(nmPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddEthernetDevice"),
             {QStringLiteral("mock_Ethernet1"), QStringLiteral("eth0"), 30u});
        addConnection(QStringLiteral("Модем"), QStringLiteral("gsm"));
        addConnection(QStringLiteral("Офис"), QStringLiteral("802-11-wireless"));
        addConnection(QStringLiteral("DSL дом"), QStringLiteral("pppoe"));
    }

    void TearDown() override
    {
        link.reset();
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("dial-up-test"));
        for (QProcess *process : {&mock, &busDaemon}) {
            process->kill();
            process->waitForFinished(10000);
        }
    }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(nm, path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = bus->call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }

    void addConnection(const QString &id, const QString &type)
    {
        ConnectionSettings settings;
        settings[QStringLiteral("connection")] =
            QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
        call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
             QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("SettingsAddConnection"),
             {QVariant::fromValue(settings)});
    }

    QStringList activeConnections()
    {
        QDBusInterface manager(nm, nmPath, nm, *bus);
        QStringList paths;
        for (const QDBusObjectPath &path : manager.property("ActiveConnections").value<QList<QDBusObjectPath>>())
            paths.append(path.path());
        return paths;
    }

    void emitState(const QString &active, uint state, uint reason)
    {
        call(active, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
             {QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"), QStringLiteral("StateChanged"),
              QStringLiteral("uu"),
              QVariantList{QVariant::fromValue(QDBusVariant(state)), QVariant::fromValue(QDBusVariant(reason))}});
    }

    QProcess busDaemon;
    QProcess mock;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<NetworkManagerDialLink> link;
};

} // namespace

TEST_F(DialUpTest, ThePhonebookIsTheDialUpProfilesAndDiallingActivatesOne)
{
    EXPECT_EQ(link->entries(), (QStringList{"Модем", "DSL дом"}));
    EXPECT_EQ(link->entries(), (QStringList{"Модем", "DSL дом"})); // listing twice does not add names

    QStringList statuses;
    link->onStatus = [&](const QString &text) { statuses.append(text); };
    link->dial(QStringLiteral("Модем"));
    const QStringList active = activeConnections();
    ASSERT_EQ(active.size(), 1);
    emitState(active.front(), 1, 1);
    emitState(active.front(), 2, 1);
    emitState(active.front(), 4, 11);
    ASSERT_TRUE(waitFor([&] { return statuses.size() == 3; }));
    EXPECT_EQ(statuses, (QStringList{"Connecting device", "Connected", "The login failed"}));

    EXPECT_TRUE(link->hangUp());
    EXPECT_TRUE(activeConnections().isEmpty());

    // An entry that is not a dial-up profile dials nothing.
    link->dial(QStringLiteral("Офис"));
    EXPECT_TRUE(activeConnections().isEmpty());
}

TEST_F(DialUpTest, ADialUpDownloadDialsItsEntryAndHangsUpAfterwards)
{
    ProgramFolder serverRoot;
    serverRoot.write(QStringLiteral("in/news.str"), "1News\r\n");
    LocalServer server;
    ASSERT_TRUE(server.startFtp(serverRoot.path(), QStringLiteral("op"), QStringLiteral("pw")))
        << server.failure().toStdString();
    fields.setText(key::FtpReceiveHost, QStringLiteral("127.0.0.1"));
    fields.setText(key::FtpReceivePort, QString::number(server.port()));
    fields.setText(key::FtpReceiveUser, QStringLiteral("op"));
    fields.setText(key::FtpReceivePassword, QStringLiteral("pw"));
    fields.setText(key::FtpReceiveRemoteFolder, QStringLiteral("in"));
    fields.setText(key::FtpReceiveLocalFolder, QStringLiteral("inbox"));
    fields.setText(key::DialReceiveEntry, QStringLiteral("DSL дом"));

    FtpDownload download(context, *link);
    QStringList activeDuringTransfer;
    bool done = false;
    QObject::connect(&download, &FtpDownload::finished, [&](const ftp::DownloadRun &run) {
        EXPECT_EQ(run.fetched, QStringList{"news.str"});
        done = true;
    });
    download.download();
    activeDuringTransfer = activeConnections();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(activeDuringTransfer.size(), 1);
    EXPECT_TRUE(activeConnections().isEmpty()); // hung up after the transfer
    EXPECT_EQ(notifier.messages, std::vector<QString>{QStringLiteral("Отсоединились")});
}
