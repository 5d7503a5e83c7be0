// The Flash window on the shipped Ruffle player inside Qt WebEngine, under
// Xvfb: a movie written by the test plays and its trace() text reaches the
// program; a file the player cannot play, a missing player and the manual
// starts give the operator's message or one logged line, never a hang.

#include "settings/keys.h"
#include "common/error.h"
#include "media_fixture.h"
#include "outputs/flash_output.h"
#include "outputs/flash_window.h"
#include "outputs/output_texts.h"
#include "outputs/web_page_host.h"
#include "page_server.h"
#include "panel_fixture.h"
#include "trace_movie.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>

using namespace kadrel;
using test::traceMovie;
using test::waitUntil;

namespace {

// Runs the real window, web page host and output against a player folder on disk, and records what
// the window signals in traces, loaded and failed. Members are declared in the order they need
// each other: f and player first, then host, then the window built on both, then the output built
// on the window.
class FlashWindowTest : public testing::Test {
protected:
    FlashWindowTest()
    {
        // The tests expect the window at exactly this rectangle, QRect(120, 80, 240, 180), so a
        // change here must be repeated in them.
        f.fields.setNumber(key::FlashLeftPx, 120);
        f.fields.setNumber(key::FlashTopPx, 80);
        f.fields.setNumber(key::FlashWidthPx, 240);
        f.fields.setNumber(key::FlashHeightPx, 180);
        QObject::connect(&window, &FlashWindow::traced, &window, [this](const QString &text) { traces.append(text); });
        QObject::connect(&window, &FlashWindow::movieLoaded, &window, [this] { ++loaded; });
        QObject::connect(&window, &FlashWindow::movieFailed, &window, [this] { ++failed; });
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        f.folder.write(name, bytes);
        return f.folder.file(name);
    }
    // What the page's player says through JavaScript.
    QVariant evaluate(const QString &script)
    {
        // runJavaScript() returns at once and hands the value to the callback later, so the event
        // loop is run until the callback has set done. A script that yields undefined gives an
        // invalid QVariant.
        QVariant result;
        bool done = false;
        window.control()->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 15000));
        return result;
    }

    test::PanelFixture f;
    const QString player = qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/ruffle/");
    WebPageHost host{player};
    FlashWindow window{f.context, host, player};
    FlashOutput output{f.context, window};
    QStringList traces;
    int loaded = 0;
    int failed = 0;
};

TEST_F(FlashWindowTest, APlanLinePlaysTheSlotMovieAndItsTraceReachesTheProgram)
{
    ASSERT_TRUE(window.hasPlayer()) << player.toStdString();
    // Slot "0" is the tenth, index 9. The file name holds a space and Cyrillic letters, so the
    // path has to survive its way to the page, and the Cyrillic trace text has to survive the way
    // back.
    f.fields.setText(key::MediaFileSlots[9], file(QStringLiteral("ролик 0.swf"), traceMovie("kadrel trace: привет")));
    output.start(OutputStart{QStringLiteral("line"), QStringLiteral("0")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(120, 80, 240, 180));
    ASSERT_TRUE(waitUntil([&] { return !traces.isEmpty(); }, 60000)) << "no trace";
    EXPECT_EQ(traces.first(), QStringLiteral("kadrel trace: привет"));
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(f.notifier.messages.empty());

    // Stop pauses the movie and hides the window; Play goes on.
    output.stop(Hold::Unload);
    EXPECT_FALSE(window.isVisible());
    const QString playing = QStringLiteral("document.querySelector('ruffle-player').ruffle().isPlaying");
    // The page is asked again on each pass, because the player may take a while to change state
    // after the call.
    EXPECT_TRUE(waitUntil([&] { return evaluate(playing) == QVariant(false); }, 15000));
    window.play();
    EXPECT_TRUE(waitUntil([&] { return evaluate(playing) == QVariant(true); }, 15000));

    // A start after a stop loads the movie anew into the hidden window's page.
    output.stop(Hold::Unload);
    // The condition is never true, so this is an eight second pause in which events still run and
    // the page sits stopped. The result is false by design and is not checked.
    waitUntil([] { return false; }, 8000);
    output.start(OutputStart{QStringLiteral("line"), QStringLiteral("0")});
    // The first start left loaded at 1, so a second movieLoaded signal shows that the movie was
    // loaded again and not merely continued.
    EXPECT_TRUE(waitUntil([&] { return loaded == 2; }, 60000)) << "the second start did not play";
}

TEST_F(FlashWindowTest, AKilledRendererIsLoggedAndTheMoviePlaysAgain)
{
    f.fields.setText(key::MediaFileSlots[0], file(QStringLiteral("m.swf"), traceMovie("kadrel trace: again")));
    output.startf(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return traces.size() == 1; }, 60000)) << "no trace";
    // The process id is read before the kill, both to aim the signal and to compare with
    // afterwards. It must be above zero, since kill() with 0 would signal the test's own process
    // group.
    const qint64 renderer = window.control()->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // Capturing starts before the kill so that the warning about the ended renderer falls inside
    // it.
    test::LoggedWarnings logged("kadrel.web");
    ::kill(pid_t(renderer), SIGKILL);
    // The movie is not started again by the test, so a second trace can only come from the page
    // being reloaded on its own.
    EXPECT_TRUE(waitUntil([&] { return traces.size() == 2; }, 60000)) << "the movie did not come back";
    EXPECT_EQ(traces.last(), QStringLiteral("kadrel trace: again"));
    EXPECT_EQ(loaded, 2);
    const QStringList ended = logged.lines().filter(QStringLiteral("renderer of Flash1"));
    ASSERT_EQ(ended.size(), 1) << logged.lines().join(u'\n').toStdString();
    EXPECT_TRUE(ended.first().endsWith(QStringLiteral("the page is loaded again"))) << ended.first().toStdString();
    EXPECT_NE(window.control()->page()->renderProcessPid(), renderer);
}

TEST_F(FlashWindowTest, AMovieThePlayerCannotPlayIsToldByHandAndOnlyLoggedFromThePlan)
{
    // The name ends in .swf but the bytes are plain text, so the slot accepts the file and the
    // failure comes later, from the player.
    const QString notMovie = file(QStringLiteral("notes.swf"), "this is not a flash movie");
    f.fields.setText(key::MediaFileSlots[0], notMovie);
    // This start leaves the window visible and the notifier empty; the manual play of the same
    // file below must give exactly one message.
    output.startf(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }, 60000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(f.notifier.messages.empty());

    f.fields.setText(key::FlashManualMovie, notMovie);
    output.manualPlay(FlashOutput::Order::MoveFirst);
    // failed is never reset, so the manual play is waited for as the second failure.
    ASSERT_TRUE(waitUntil([&] { return failed == 2; }, 60000));
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{text::FlashComponentsMissing});
    EXPECT_EQ(window.geometry(), QRect(120, 80, 240, 180));
}

TEST_F(FlashWindowTest, AManualPlayOfAnEmptyMovieShowsTheEmptyWindowWithoutAMessage)
{
    f.fields.setText(key::FlashManualMovie, QString());
    // An OutputStart without a plan line and slot text takes the manual path, which reads
    // FlashManualMovie instead of a media slot.
    output.start(OutputStart{}); // the control panel's "Старт flash"
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(120, 80, 240, 180));
    EXPECT_TRUE(f.notifier.messages.empty());
    output.flashStop();
    output.flashStop(); // stopping what does not play just hides
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FlashWindowTest, ASlotThatIsNotADigitFailsBeforeTheWindowChanges)
{
    // The slot text is checked first: after the throw the window is still hidden and the web host
    // has not even been started.
    EXPECT_THROW(output.startf(QStringLiteral("x")), Error);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(host.isStarted());
}

TEST_F(FlashWindowTest, NetworkAccessOfTheMovieIsOffUnlessAllowed)
{
    test::PageServer server;
    f.fields.setText(key::MediaFileSlots[0], file(QStringLiteral("m.swf"), traceMovie("x")));
    // Both outcomes of the fetch become a string, either 'fetched' or the error text, so the
    // promise never rejects and the test can read the reason.
    const QString fetch = QStringLiteral("fetch('http://%1').then(() => 'fetched', e => String(e))")
                              .arg(server.address(QStringLiteral("/out")));
    // runJavaScript() does not wait for a promise, so the answer is parked in window.kadrelAnswer
    // and polled. It is set to undefined first, otherwise the second call could read the answer of
    // the first; undefined arrives as an invalid QVariant, which keeps the wait going.
    const auto fetched = [&] {
        QVariant answer;
        window.control()->page()->runJavaScript(
            QStringLiteral("window.kadrelAnswer = undefined; %1.then(a => window.kadrelAnswer = a);").arg(fetch));
        EXPECT_TRUE(
            waitUntil([&] { return (answer = evaluate(QStringLiteral("window.kadrelAnswer"))).isValid(); }, 15000));
        return answer.toString();
    };
    output.startf(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return loaded == 1; }, 60000));
    EXPECT_TRUE(fetched().contains(QLatin1String("network access is off")));
    // The error text alone could come from a late refusal; a count of zero shows that the request
    // never reached the server.
    EXPECT_EQ(server.requests(QStringLiteral("/out")), 0);

    // The permission is changed between two starts, and the fetch waits for the second load, so it
    // runs in a page started with the new setting.
    f.fields.setOn(key::FlashNetworkAllowed, true);
    output.startf(QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return loaded == 2; }, 60000));
    const QString answer = fetched();
    // The fetch may still end in some other error, so only the refusal text is ruled out, and the
    // server's count shows that the request got through.
    EXPECT_FALSE(answer.contains(QLatin1String("network access is off"))) << answer.toStdString();
    EXPECT_EQ(server.requests(QStringLiteral("/out")), 1) << answer.toStdString();
}

TEST(FlashWithoutPlayer, EveryStartSaysTheComponentsAreMissingAndTheProgramGoesOn)
{
    // The objects are built here and not taken from the fixture, because host and window must both
    // point at a folder that does not exist.
    test::PanelFixture f;
    WebPageHost host{f.folder.file(QStringLiteral("no-player/"))};
    FlashWindow window{f.context, host, f.folder.file(QStringLiteral("no-player/"))};
    FlashOutput output{f.context, window};
    EXPECT_FALSE(window.hasPlayer());
    output.manualPlay(FlashOutput::Order::MoveLast);
    output.start(OutputStart{QStringLiteral("line"), QStringLiteral("1")});
    // One message for each of the two starts: a missing player is told even when the start comes
    // from a plan line, unlike a movie that cannot be played.
    EXPECT_EQ(f.notifier.messages, std::vector<QString>(2, text::FlashComponentsMissing));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(host.isStarted());
}

} // namespace
