// The external player: the real mpv program under Xvfb, driven over its IPC
// socket; what it received is read back from its properties on that socket.

#include "app/instance_channel.h"
#include "settings/keys.h"
#include "media_fixture.h"
#include "outputs/external_player.h"
#include "outputs/mpv_ipc_client.h"
#include "outputs/output_texts.h"
#include "outputs/player_choice.h"
#include "platform/helper_priority.h"
#include "panel_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kadrel;
using test::waitUntil;

namespace {

const QString planLine = QStringLiteral("01.03.24 14:06:00 b1 01.03.24 14:07:00");

class ExternalPlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        media = new QTemporaryDir;
        // The dash and the spaces in the name have to survive the hand-over to the player, whose
        // path property is compared with this file later.
        clip = test::makeColourClip(*media, QStringLiteral("-клип с пробелами.mp4"), QStringLiteral("green"), 30);
    }
    static void TearDownTestSuite() { delete media; }

    void SetUp() override { f.fields.setText(key::MediaFileSlots[0], clip); }
    void TearDown() override
    {
        // The program never ends its player; the test does.
        if (probe.isConnected())
            probe.command({QStringLiteral("quit")});
        // Waits until the connection drops, as the next test uses the same socket path and must
        // not find this player on it. A test that never connected its probe passes straight
        // through, so one that launches mpv has to call probe.reach() to have it ended.
        waitUntil([&] { return !probe.isConnected(); }, 5000);
    }

    // Turns the asynchronous query into a plain call by running the event loop until the reply
    // comes. The separate flag is needed because null can itself be an answer; after 5 seconds
    // without one the test is marked failed and null is returned.
    QJsonValue property(const QString &name)
    {
        QJsonValue value(QJsonValue::Null);
        bool answered = false;
        probe.query(name, [&](const QJsonValue &v) {
            value = v;
            answered = true;
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }, 5000)) << name.toStdString();
        return value;
    }
    // Timer3 runs on the simulated clock: one tick per step, the event loop between.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // One step at a time, with 20 ms of real event loop after it. A single long advance
            // would use up the hand-over's waiting time before mpv had a chance to open its
            // socket.
            f.clock.advance(ExternalPlayer::handOverStepMs);
            waitUntil([] { return false; }, 20);
        }
    }
    bool tickUntil(const std::function<bool()> &condition, int maxTicks = 100)
    {
        // The condition is tested before each tick, so nothing is advanced if it already holds,
        // and once more after the last.
        for (int i = 0; i < maxTicks && !condition(); ++i)
            tick();
        return condition();
    }

    static inline QTemporaryDir *media = nullptr;
    static inline QString clip;
    test::PanelFixture f;
    QString socket = media->filePath(QStringLiteral("player.sock"));
    PlayerChoice choice{f.fields};
    ExternalPlayer player{f.context, socket};
    ExternalPlayerOutput output{f.context, player, choice};
    // A second client on the player's socket, apart from the program's own, so the checks read
    // mpv's state and not what the program believes it sent.
    MpvIpcClient probe{socket};
};

TEST_F(ExternalPlayerTest, BStartLaunchesMpvAndHandsTheSlotFileOver)
{
    output.prepare();
    EXPECT_EQ(choice.player(), Player::External);
    output.start({planLine, QStringLiteral("1")});
    // Starting from a slot also writes its file to the trial field.
    EXPECT_EQ(f.fields.text(key::TrialFile), clip);
    ASSERT_TRUE(tickUntil([&] { return f.fields.caption(key::PlayerHandedOverLabel) == QLatin1String("Played"); }))
        << "mpv did not answer on its socket";
    EXPECT_FALSE(player.isHandOverPending());
    EXPECT_GE(f.fields.number(key::PlayerWaitMs), 100);
    // Connected only after the hand-over, when the socket is known to answer.
    probe.reach();
    ASSERT_TRUE(waitUntil([&] { return probe.isConnected(); }));
    EXPECT_TRUE(
        waitUntil([&] { return property(QStringLiteral("path")).toString() == QFileInfo(clip).absoluteFilePath(); }));
    // The player runs below the string's priority.
    EXPECT_EQ(processNiceness(pid_t(property(QStringLiteral("pid")).toInteger())), helperNiceness());

    output.stop(Hold::Keep);
    EXPECT_TRUE(waitUntil([&] { return property(QStringLiteral("pause")).toBool(); }));
    const QString labelBefore = f.fields.caption(key::PlayerHandedOverLabel);
    // With the slot emptied, a start that loaded the file again would have nothing to load. The
    // path staying the same therefore shows a plain resume.
    f.fields.setText(key::MediaFileSlots[0], QString());
    output.start({planLine, QStringLiteral("1")}); // resumes: Play, no file
    EXPECT_FALSE(player.isHandOverPending());
    EXPECT_TRUE(waitUntil([&] { return !property(QStringLiteral("pause")).toBool(); }));
    EXPECT_EQ(property(QStringLiteral("path")).toString(), QFileInfo(clip).absoluteFilePath());

    output.stop(Hold::Unload);
    // Unloading drops the file but leaves mpv running and idle, ready for the next start.
    EXPECT_TRUE(waitUntil([&] { return property(QStringLiteral("idle-active")).toBool(); }));
    EXPECT_TRUE(f.notifier.messages.empty());
}

TEST_F(ExternalPlayerTest, ASecondStartFindsTheRunningPlayerAndHandsOverOnTheFirstTick)
{
    output.start({planLine, QStringLiteral("1")});
    ASSERT_TRUE(tickUntil([&] { return !player.isHandOverPending(); }));
    output.stop(Hold::Unload);
    // Zeroed so that the 100 expected below can only come from the single tick of this start.
    f.fields.setNumber(key::PlayerWaitMs, 0);
    f.fields.setText(key::PlayerProgram, QStringLiteral("/nonexistent/player")); // would fail if started again
    output.start({planLine, QStringLiteral("1")});
    tick();
    EXPECT_FALSE(player.isHandOverPending());
    EXPECT_EQ(f.fields.number(key::PlayerWaitMs), 100);
    EXPECT_TRUE(f.notifier.messages.empty());
    probe.reach();
    EXPECT_TRUE(
        waitUntil([&] { return property(QStringLiteral("path")).toString() == QFileInfo(clip).absoluteFilePath(); }));
}

TEST_F(ExternalPlayerTest, AMissingPlayerProgramGivesTheMessageAndThePollGivesUpAfterThirtySeconds)
{
    f.fields.setText(key::PlayerProgram, QStringLiteral("/nonexistent/mpv"));
    output.start({planLine, QStringLiteral("1")});
    // The message about the path comes at once, yet the poll for an answer goes on until its
    // limit.
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{text::PlayerPathMissing});
    // At 100 ms a step, 30 seconds are 300 ticks: after 299 the hand-over is still pending, and
    // the 300th ends it. With 20 ms of event loop per tick this takes about 6 real seconds.
    tick(ExternalPlayer::handOverLimitMs / ExternalPlayer::handOverStepMs - 1);
    EXPECT_TRUE(player.isHandOverPending());
    tick();
    EXPECT_FALSE(player.isHandOverPending());
    EXPECT_EQ(f.fields.number(key::PlayerWaitMs), ExternalPlayer::handOverLimitMs);
    // Only the last message is compared, since the one about the path came before it.
    EXPECT_EQ(f.notifier.messages.back(), text::PlayerNotAnswering);
}

TEST_F(ExternalPlayerTest, APlayerProgramThatFailsToStartGivesTheMessageWhenItsStartFails)
{
    // There and executable, so the start goes ahead; its interpreter is missing, so exec fails.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("player"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/nonexistent/interpreter\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    f.fields.setText(key::PlayerProgram, program);

    output.start({planLine, QStringLiteral("1")});
    // start() has returned without an error, because the failure to execute is reported later.
    EXPECT_TRUE(player.isHandOverPending());
    // No tick is made here, so the message comes from the failed start itself and not from the
    // poll giving up.
    EXPECT_TRUE(waitUntil([&] { return !f.notifier.messages.empty(); }, 5000));
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{text::PlayerPathMissing});
}

TEST_F(ExternalPlayerTest, APlayerProgramAnotherUserCanChangeIsNotStartedAndTheLogSaysWhose)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // An operator's own script, in a folder of theirs: run, it would leave a mark.
    QTemporaryDir folder;
    const QString theirs = folder.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkdir(theirs));
    const QString program = theirs + QStringLiteral("/player");
    const QString mark = folder.filePath(QStringLiteral("ran"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // If the script ran it would create the mark file, which makes a start visible even if the
    // player then failed in some other way.
    file.write("#!/bin/sh\ntouch " + QFile::encodeName(mark) + "\n");
    file.close();
    // The mode is set explicitly, so the umask has no say: others may read and run the script but
    // not write to it.
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
    // Only the folder changes hands; the script stays root's. Whoever owns the folder can replace
    // the file in it, so the refusal has to come from looking at the folder too.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 64242, 64242), 0);
    f.fields.setText(key::PlayerProgram, program);

    test::LoggedWarnings logged("kadrel.player");
    output.start({planLine, QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !f.notifier.messages.empty(); }, 5000))
        << logged.lines().join(u'|').toStdString();
    // The operator sees the same text as for a missing program; the reason, with the folder and
    // its owner, is in the log alone.
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{text::PlayerPathMissing});
    ASSERT_EQ(logged.lines().size(), 1) << logged.lines().join(u'|').toStdString();
    EXPECT_TRUE(logged.lines().front().contains(theirs + QStringLiteral(" belongs to uid 64242")))
        << logged.lines().front().toStdString();
    // The refusal comes before any start.
    EXPECT_FALSE(QFileInfo::exists(mark));
}

} // namespace

TEST(ExternalPlayerSocket, EachCopyHasAPlayerOfItsOwnAndTheUsualCopyKeepsItsName)
{
    struct Case {
        const char *instance;
        const char *file;
    };
    // The usual instance name gives the bare file name, and another one is put in front with a
    // dash: "soak-1" gives "soak-1-player.sock". Two copies running side by side thus never drive
    // the same player.
    for (const Case &c : {Case{"kadrel7", "player.sock"}, Case{"soak-1", "soak-1-player.sock"}}) {
        SCOPED_TRACE(c.instance);
        const QFileInfo path(ExternalPlayer::defaultSocketPath(QString::fromLatin1(c.instance)));
        EXPECT_EQ(path.fileName(), QString::fromLatin1(c.file));
        // The player's socket lies in the same directory as the instance channel's, whatever the
        // instance is called.
        EXPECT_EQ(path.absolutePath(), QFileInfo(InstanceChannel::socketPath()).absolutePath());
    }
}
