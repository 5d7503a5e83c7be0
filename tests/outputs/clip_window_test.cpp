// The clip window with the real libmpv on a real X server: a generated clip
// plays at the clip rectangle, holds and resumes where it paused, unloads.

#include "settings/keys.h"
#include "common/error.h"
#include "media_fixture.h"
#include "outputs/clip_output.h"
#include "outputs/clip_window.h"
#include "outputs/external_player.h"
#include "outputs/output_texts.h"
#include "outputs/player_choice.h"
#include "panel_fixture.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

namespace {

const QString planLine = QStringLiteral("01.03.24 14:06:00 k1 01.03.24 14:07:00");

class ClipWindowTest : public testing::Test {
protected:
    // Runs once, before the first fixture is built, because a member initializer already uses
    // media. The clips are shared by the tests; the window and the output are new for each one.
    static void SetUpTestSuite()
    {
        media = new QTemporaryDir;
        // A leading dash, spaces and Cyrillic in one name: a path passed on carelessly would be
        // taken for an option or split.
        red = test::makeColourClip(*media, QStringLiteral("-красный клип с пробелами.mp4"), QStringLiteral("red"), 6);
        blue = test::makeColourClip(*media, QStringLiteral("blue.mp4"), QStringLiteral("blue"), 6);
        broken = media->filePath(QStringLiteral("broken.mp4"));
        QFile file(broken);
        file.open(QIODevice::WriteOnly);
        // The file exists and opens, but holds nothing a demuxer can recognise, so it fails later
        // than a missing file does.
        file.write(QByteArray(4096, 'x'));
    }
    static void TearDownTestSuite() { delete media; }

    void SetUp() override
    {
        // The rectangle's centre is (700 + 400 / 2, 450 + 300 / 2) = (900, 600), the point that
        // shows() samples. Change one and the other has to follow.
        f.fields.setNumber(key::ClipLeftPx, 700);
        f.fields.setNumber(key::ClipTopPx, 450);
        f.fields.setNumber(key::ClipWidthPx, 400);
        f.fields.setNumber(key::ClipHeightPx, 300);
        // Index 0 answers to the slot character "1" and index 1 to "2"; "0" stands for the last
        // slot, index 9.
        f.fields.setText(key::MediaFileSlots[0], red);
        f.fields.setText(key::MediaFileSlots[1], blue);
    }

    // The middle of the clip rectangle (away from the window's design place), as the X server shows it.
    static bool shows(Qt::GlobalColor colour) { return test::screenShows(QPoint(900, 600), QColor(colour)); }
    // With no position known yet this gives -1, so waits for a position above some value simply go
    // on.
    double position() { return window.player().position().value_or(-1); }

    static inline QTemporaryDir *media = nullptr;
    static inline QString red, blue, broken;
    test::PanelFixture f;
    ClipWindow window{f.context};
    PlayerChoice choice{f.fields};
    ExternalPlayer external{f.context, media->filePath(QStringLiteral("player.sock"))};
    ClipOutput clip{f.fields, window, external, choice};
};

TEST_F(ClipWindowTest, SlotClipPlaysAtTheClipRectangle)
{
    clip.prepare();
    clip.start({planLine, QStringLiteral("1")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(700, 450, 400, 300));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("FormAVI"));
    // A moving position shows that playback runs, and the pixel check that its picture reaches the
    // screen; neither implies the other.
    ASSERT_TRUE(waitUntil([&] { return position() > 0.3; })) << "the clip does not play";
    EXPECT_TRUE(waitUntil([&] { return shows(Qt::red); }));
    EXPECT_TRUE(f.notifier.messages.empty());
}

TEST_F(ClipWindowTest, HeldClipResumesAtThePausedPositionWhateverTheNextLineNames)
{
    clip.start({planLine, QStringLiteral("1")});
    // Waiting until 0.8 puts the pause well away from the start, so a clip that was reloaded
    // instead of resumed would show up as a position below it.
    ASSERT_TRUE(waitUntil([&] { return position() > 0.8; }));
    clip.stop(Hold::Keep);
    EXPECT_TRUE(clip.isHeld());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.player().isPaused());
    const double paused = position();
    // Time passes without the event loop, then the pending events are delivered. Had playback gone
    // on behind the hidden window, the position would now have moved.
    QThread::msleep(400);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(position(), paused) << "a held clip stands still";

    clip.start({planLine, QStringLiteral("2")}); // names the blue clip: the red one resumes
    EXPECT_FALSE(clip.isHeld()) << "the mark is cleared on resume";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QRect(700, 450, 400, 300));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("FormAVI"));
    EXPECT_EQ(window.player().loadedPath(), red);
    EXPECT_FALSE(window.player().isPaused());
    const double resumedAt = position();
    // The lower bound excludes a restart from 0, the upper one a jump ahead.
    EXPECT_GE(resumedAt, paused);
    EXPECT_LT(resumedAt, paused + 0.5);
    EXPECT_TRUE(waitUntil([&] { return shows(Qt::red); }));

    clip.stop(Hold::Unload);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.player().loadedPath().isEmpty());
    // The same line was ignored while a clip was held; after the unload it is obeyed and the blue
    // clip loads.
    clip.start({planLine, QStringLiteral("2")});
    EXPECT_EQ(window.player().loadedPath(), blue) << "after an unload the next start loads anew";
    EXPECT_TRUE(waitUntil([&] { return shows(Qt::blue); }));
}

TEST_F(ClipWindowTest, AMissingOrUnplayableSlotShowsABlackWindowWithoutAMessageAndLogsOneLineNamingIt)
{
    for (const QString &path : {QString(), media->filePath(QStringLiteral("absent.mp4")), broken}) {
        SCOPED_TRACE(path.toStdString());
        // A new recorder for each pass, so that the count below covers this path alone.
        test::LoggedWarnings logged;
        f.fields.setText(key::MediaFileSlots[9], path);
        clip.start({planLine, QStringLiteral("0")});
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.geometry(), QRect(700, 450, 400, 300));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("FormAVI"));
        EXPECT_TRUE(waitUntil([&] { return shows(Qt::black); }));
        EXPECT_TRUE(waitUntil([&] { return !logged.lines().isEmpty(); }));
        // The condition is never true, so this waits out its full 300 ms and gives a second log
        // line the chance to appear before the lines are counted.
        waitUntil([] { return false; }, 300); // nothing more comes
        ASSERT_EQ(logged.lines().size(), 1) << logged.lines().join(u'\n').toStdString();
        EXPECT_TRUE(logged.lines().first().contains(path)) << logged.lines().first().toStdString();
        clip.stop(Hold::Unload);
    }
    EXPECT_TRUE(f.notifier.messages.empty());
    EXPECT_TRUE(f.notifier.errors.empty());
}

TEST_F(ClipWindowTest, ASlotCharacterThatIsNoDigitFailsBeforeAnythingIsShown)
{
    // The slot character is checked before the window or the player is touched, so the exception
    // leaves both as they were.
    EXPECT_THROW(clip.start({planLine, QStringLiteral("x")}), Error);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.player().isActive());
}

TEST_F(ClipWindowTest, TrialLoadOfAnUnplayableFileShowsTheFormatMessage)
{
    f.fields.setText(key::TrialFile, broken);
    // Without a plan line the file comes from the trial field, not from a slot. Here the operator
    // gets a message about a bad file, whereas a planned start only logs it. It arrives after
    // start() has returned, hence the wait.
    clip.start({}); // the panel's "Видео клип"
    ASSERT_TRUE(waitUntil([&] { return !f.notifier.messages.empty(); }));
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{text::ClipFormatIncomplete});

    // Cleared so that the last check speaks for the good file only.
    f.notifier.messages.clear();
    f.fields.setText(key::TrialFile, blue);
    clip.start({});
    EXPECT_TRUE(waitUntil([&] { return shows(Qt::blue); }));
    window.trialPause();
    ASSERT_TRUE(window.player().isPaused());
    const double paused = position();
    window.trialRestart(); // "С начала" runs on without seeking
    EXPECT_GE(position(), paused);
    EXPECT_FALSE(window.player().isPaused());
    EXPECT_TRUE(f.notifier.messages.empty());
}

TEST_F(ClipWindowTest, InGmDvdADvdFolderAndItsIfoFilePlay)
{
    const QString disc = test::makeDvdFolder(*media, QStringLiteral("-диск DVD"), QStringLiteral("green"));
    // Set before the start, as the check of the player's mode follows directly after it.
    f.fields.setChoice(key::GraphModeChoice, QStringLiteral("gmDVD"));
    // The same disc is given as its folder and as the IFO file inside it; both have to open in DVD
    // mode.
    for (const QString &path : {disc, disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")}) {
        SCOPED_TRACE(path.toStdString());
        f.fields.setText(key::MediaFileSlots[2], path);
        clip.start({planLine, QStringLiteral("3")});
        EXPECT_EQ(window.player().mode(), GraphMode::Dvd);
        // The colour named "green" for the video is half-bright, RGB (0, 128, 0). That is Qt's
        // darkGreen; Qt::green would be (0, 255, 0).
        EXPECT_TRUE(waitUntil([&] { return shows(Qt::darkGreen); })) << "the DVD does not play";
        clip.stop(Hold::Unload);
    }
    EXPECT_TRUE(f.notifier.messages.empty());
}

} // namespace
