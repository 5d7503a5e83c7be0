// Remote control: the request lines of the running copy, and kadrelctl
// talking to a real single-instance channel.

#include "app/instance_channel.h"
#include "control_panel_recorder.h"
#include "panel/control_panel.h"
#include "panel/remote_control.h"
#include "panel_fixture.h"
#include "ticker/ticker_engine.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Hands request lines straight to RemoteControl, with no channel or second process between. The
// panel's links lead to the recorder, so a test can compare the answer with the calls that the
// request caused.
class RemoteControlTest : public testing::Test {
protected:
    test::PanelFixture f;
    test::ControlPanelRecorder recorder;
    ControlPanel panel{f.context, recorder.links()};
    RemoteControl remote{panel};
};

TEST_F(RemoteControlTest, RequestsRunThePanelsOperations)
{
    // One request line, the exact answer to it, and the complete list of calls expected in their
    // order. An empty list says that a refused request must not run anything.
    struct Case {
        const char *line;
        const char *answer;
        QStringList calls;
    };
    // A bare "phrase" is accepted and passes on an empty text, recorded as "phrase " with the
    // space, while a bare "dispatcher" is refused. A restart is one request but three calls, and
    // their order is part of the check.
    const Case cases[] = {
        {"phrase Скидка 10% на всё", "ok", {QStringLiteral("phrase Скидка 10% на всё")}},
        {"phrase", "ok", {QStringLiteral("phrase ")}},
        {"string stop", "ok", {QStringLiteral("stopTicker")}},
        {"string continue", "ok", {QStringLiteral("continueTicker")}},
        {"string restart",
         "ok",
         {QStringLiteral("restart: placed"), QStringLiteral("showClock"), QStringLiteral("restart: new loop")}},
        {"dispatcher start", "ok", {QStringLiteral("dispatcher start")}},
        {"dispatcher stop", "ok", {QStringLiteral("dispatcher stop")}},
        {"string pause", "error string takes stop, continue or restart", {}},
        {"dispatcher", "error dispatcher takes start or stop", {}},
        {"reboot", "error unknown request", {}},
    };
    // The recorder serves as the panel's windows too, so calls to the windows and calls through
    // the links fall into the same list.
    panel.setWindows(&recorder);
    for (const Case &c : cases) {
        // Without this the calls of earlier rows would pile up and every later comparison would
        // fail.
        recorder.calls.clear();
        EXPECT_EQ(remote.handle(QString::fromUtf8(c.line)), QString::fromUtf8(c.answer)) << c.line;
        EXPECT_EQ(recorder.calls, c.calls) << c.line;
    }
}

TEST_F(RemoteControlTest, DispatcherThatStaysOffIsAnError)
{
    // The recorder's dispatcher stays off after a start. RemoteControl must then answer with an
    // error and not "ok"; only the prefix is fixed here, not the wording.
    recorder.startLeavesOn = false;
    EXPECT_TRUE(remote.handle(QStringLiteral("dispatcher start")).startsWith(QLatin1String("error ")));
}

TEST_F(RemoteControlTest, StatusReportsTickerDispatcherAndFolder)
{
    recorder.running = true;
    recorder.pendingPhrase = QStringLiteral("x");
    recorder.state = QStringLiteral("armed");
    const QString answer = remote.handle(QStringLiteral("status"));
    // An answer is a single line, so the JSON has to be written without line breaks.
    EXPECT_FALSE(answer.contains(u'\n'));
    const QJsonObject status = QJsonDocument::fromJson(answer.toUtf8()).object();
    const QJsonObject ticker = status.value("ticker").toObject();
    EXPECT_EQ(ticker.value("running"), QJsonValue(true));
    // The test does not set 7 and 3; they are what the recorder reports unless told otherwise.
    EXPECT_EQ(ticker.value("linePosition"), QJsonValue(7));
    EXPECT_EQ(ticker.value("passCounter"), QJsonValue(3));
    EXPECT_EQ(ticker.value("phrasePending"), QJsonValue(true));
    const QJsonObject dispatcher = status.value("dispatcher").toObject();
    EXPECT_EQ(dispatcher.value("state"), QJsonValue("armed"));
    EXPECT_EQ(dispatcher.value("nextStart"), QJsonValue(recorder.nextLine));
    EXPECT_EQ(status.value("programFolder"), QJsonValue(f.folder.path()));

    recorder.state = QStringLiteral("off");
    const QJsonObject off = QJsonDocument::fromJson(remote.handle(QStringLiteral("status")).toUtf8()).object();
    // The key has to be present with a null value. A missing key would read as undefined, for
    // which isNull() is false.
    EXPECT_TRUE(off.value("dispatcher").toObject().value("nextStart").isNull());
}

// kadrelctl against a channel served by this test's event loop.
class KadrelctlTest : public RemoteControlTest {
protected:
    // The process id in the name keeps test programs running at the same time off each other's
    // channel. The channel is only created here: a test that needs a running copy calls listen()
    // itself.
    KadrelctlTest() : name(QStringLiteral("kadrelctl-test-%1").arg(QCoreApplication::applicationPid()))
    {
        channel = std::make_unique<InstanceChannel>(f.clock, name);
        channel->setHandler([this](const QString &line) { return remote.handle(line); });
    }
    // The channel answers from this thread's event loop while kadrelctl waits for it.
    test::ToolRun run(const QStringList &args)
    {
        QProcessEnvironment env;
        // Tells kadrelctl which instance to address, so that it finds this test's channel and not
        // a program the user has running.
        env.insert(QStringLiteral("KADREL_INSTANCE"), name);
        return test::runTool(QStringLiteral("kadrelctl"), args, env);
    }
    QString name;
    // Destroyed before the members of the base class, so its handler cannot be called once remote
    // is gone.
    std::unique_ptr<InstanceChannel> channel;
};

TEST_F(KadrelctlTest, WithoutARunningCopyItFailsWithOneLine)
{
    const test::ToolRun result = run({QStringLiteral("status")});
    // Code 1 stands for a request that could not be carried out; the tests below expect 2 where
    // the command line itself is refused.
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("kadrelctl: no running Kadrel to talk to\n"));
}

TEST_F(KadrelctlTest, DrivesTheRunningCopy)
{
    ASSERT_EQ(channel->listen(), InstanceChannel::Listen::Started);
    // Separate arguments are joined with one space into a single phrase.
    test::ToolRun result = run({QStringLiteral("phrase"), QStringLiteral("Обед"), QStringLiteral("до 14:00")});
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("phrase Обед до 14:00")});

    // The first phrase has max - 2 letters, a joining space and one more letter, exactly max
    // characters. Each letter takes two bytes in UTF-8, so a limit counted in bytes would wrongly
    // refuse it.
    const qsizetype max = TickerEngine::maxShownLineChars;
    result =
        run({QStringLiteral("phrase"), QString(max - 2, u'я'), QStringLiteral("я")}); // the longest, in 2-byte UTF-8
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("phrase ") + QString(max - 2, u'я') + QStringLiteral(" я"));
    // Remembered so that the refusal of max + 1 characters can be shown to happen in kadrelctl,
    // before the running copy hears of it.
    const qsizetype sent = recorder.calls.size();
    result = run({QStringLiteral("phrase"), QString(max + 1, u'я')});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err,
              QStringLiteral("kadrelctl: a phrase is at most %1 characters (the program cuts a longer one); "
                             "this one has %2\n")
                  .arg(max)
                  .arg(max + 1));
    EXPECT_EQ(recorder.calls.size(), sent) << "nothing was sent";

    result = run({QStringLiteral("string"), QStringLiteral("stop")});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(recorder.calls.last(), QStringLiteral("stopTicker"));

    result = run({QStringLiteral("status")});
    EXPECT_EQ(result.code, 0);
    const QJsonObject status = QJsonDocument::fromJson(result.out.toUtf8()).object();
    EXPECT_EQ(status.value("ticker").toObject().value("phrasePending"), QJsonValue(true));
    EXPECT_EQ(status.value("dispatcher").toObject().value("state"), QJsonValue("off"));

    // An error answer from the running copy becomes exit code 1 and one line of error output.
    recorder.startLeavesOn = false;
    result = run({QStringLiteral("dispatcher"), QStringLiteral("start")});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err.count(u'\n'), 1);

    result = run({QStringLiteral("string"), QStringLiteral("sideways")});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, QStringLiteral("kadrelctl: usage: kadrelctl string stop|continue|restart\n"));
}

} // namespace
