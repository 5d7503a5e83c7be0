/*
 * Runs the ticker engine against a simulated clock and a fake view, so that long scrolling takes
 * little real time and each move has an exact moment. The fixture records a Shown entry when the
 * engine selects a line's icon and a Move entry at each moved signal; runUntilShown jumps the
 * clock from timer to timer until enough lines have come. What the first line needs must be set
 * before StartTicker, which prepares that line and moves it once. By default the string moves 1 px
 * every 2 ms, starting at 400. Preparing ahead takes real time, hence the waitFor calls.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/colour.h"
#include "common/error.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "fake_ticker_view.h"
#include "test_support.h"
#include "ticker/display_protocol.h"
#include "ticker/line_renderer.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_texts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kadrel;

namespace {

using test::lines;

// One prepared line. The text is the engine's current text at the moment the view is told the
// icon, so the engine must have taken over the new line before it selects the icon.
struct Shown {
    int icon;
    QString text;
    qint64 atMs;
};

struct Move {
    qint64 atMs;
    qint64 stripLeftPx;
};

class EngineTest : public testing::Test {
protected:
    EngineTest()
    {
        fields.setOn(key::FineTiming, true); // pauses exact to the millisecond unless a test says otherwise
        view.onSelectIcon = [this](int icon) { shown.push_back({icon, engine.currentText(), clock.monotonicMs()}); };
        QObject::connect(&engine, &TickerEngine::moved, [this] {
            moves.push_back({clock.monotonicMs(), engine.stripLeftPx()});
        });
        // A new block holds sample lines; without this, tests that set no block would run those.
        block.replace({});
    }

    // With both lists left out, the lines get the indexes 1, 2, 3 and so on and tariff 0. Once
    // either list is given, both are taken as they are, so a test can pass lists of unequal
    // length.
    void setBlock(const QStringList &texts, const QStringList &indexes = {}, const QStringList &tariffs = {})
    {
        QStringList idx = indexes, tar = tariffs;
        if (idx.isEmpty() && tar.isEmpty())
            for (int i = 0; i < texts.size(); ++i) {
                idx.append(QString::number(i + 1));
                tar.append(QStringLiteral("0"));
            }
        block.replace({texts, idx, tar});
    }

    // Runs the clock from timer to timer until n lines have been prepared.
    void runUntilShown(size_t n)
    {
        // One simulated hour bounds the loop, so an engine that keeps its timer going but brings
        // no line fails the check below instead of running forever.
        const qint64 limit = clock.monotonicMs() + 3600 * 1000;
        while (shown.size() < n && clock.monotonicMs() < limit) {
            const qint64 due = clock.nextDueMs();
            ASSERT_GE(due, 0) << "nothing is scheduled";
            clock.advance(due - clock.monotonicMs());
        }
        ASSERT_GE(shown.size(), n);
    }

    QFont baseFont() const { return tickerfont::baseFont(fields); }

    // The order of these members matters: context is built from clock, notifier, fields and the
    // folder, and the engine from context, block, protocol and view, so each must be declared
    // before what is built from it.
    SimulatedClock clock{test::at("13.02.2010 14:05:09")};
    RecordingNotifier notifier;
    Fields fields{componentTable()};
    test::ProgramFolder folder;
    Context context{clock, notifier, fields, folder.path()};
    StringBlock block;
    DisplayProtocol protocol{context};
    test::FakeTickerView view;
    TickerEngine engine{context, block, protocol, view};
    std::vector<Shown> shown;
    std::vector<Move> moves;
};

// The first character is the icon selector and is not shown, and a space is added at the end:
// 1Hello gives icon 1 and the text Hello with a space.
TEST_F(EngineTest, StartShowsTheFirstLineAtOnceWithoutItsIconSelector)
{
    setBlock(lines({"1Hello", "2World"}));
    engine.StartTicker();
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(view.placeCalls, 1);
    EXPECT_EQ(view.clockRedraws, 1);
    EXPECT_EQ(view.panelShows, 1);
    EXPECT_EQ(view.iconColourCalls, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Hello "));
    EXPECT_EQ(engine.savedLinePosition(), 1);
    EXPECT_EQ(engine.stripLeftPx(), 400 - 1) << "the first move follows the preparation at once";
    EXPECT_EQ(view.heights, std::vector<int>{LineRenderer::textHeight(baseFont()) + 5});
    EXPECT_EQ(engine.stripHeightPx(), view.heights.back());
    EXPECT_EQ(engine.stripImage().width(), engine.lineWidthPx());
    EXPECT_EQ(engine.stripImage().height(), engine.stripHeightPx());
    EXPECT_GT(view.clockShows, 0) << "the clock box is ticked by default";
}

TEST_F(EngineTest, TheNextLineEntersTwentyPixelsAfterTheLineHasLeft)
{
    setBlock(lines({"1Hello", "2World"}));
    const qint64 startMs = clock.monotonicMs();
    engine.StartTicker();
    const int lineWidth = engine.lineWidthPx();
    // Iteration k starts with the strip at 400 - k; the next line is prepared once 400 - k <= -lineWidth - 20.
    const qint64 nextLineMs = startMs + 2 * (400 + lineWidth + TickerEngine::gapPx);
    clock.advance(nextLineMs - 1 - clock.monotonicMs());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(engine.stripLeftPx(), -lineWidth - TickerEngine::gapPx);
    clock.advance(1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].atMs, nextLineMs);
    EXPECT_EQ(shown[1].text, QStringLiteral("World "));
    EXPECT_EQ(engine.stripLeftPx(), 400 - 1);
}

TEST_F(EngineTest, StepZeroHoldsTheStringWhileTheLoopRuns)
{
    // With step 0 the line never reaches its end; the loop must still keep a timer armed and stay
    // active until StopTicker ends it.
    fields.setNumber(key::TickerStepPx, 0);
    setBlock(lines({"1Hello"}));
    std::vector<bool> activity;
    QObject::connect(&engine, &TickerEngine::loopActiveChanged, [&](bool active) { activity.push_back(active); });
    engine.StartTicker();
    clock.advance(10000);
    EXPECT_EQ(engine.stripLeftPx(), 400);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(engine.isLoopActive());
    EXPECT_GE(clock.nextDueMs(), 0);
    engine.StopTicker();
    EXPECT_FALSE(engine.isLoopActive());
    EXPECT_EQ(activity, (std::vector<bool>{true, false}));
    EXPECT_EQ(clock.nextDueMs(), -1) << "a stopped string arms nothing";
}

TEST_F(EngineTest, AnEmptyBlockCountsAPassPerLineAndReloadsTheFileEachTime)
{
    folder.write(QStringLiteral("empty.str"), QByteArray());
    fields.setText(key::StartStringFile, folder.file(QStringLiteral("empty.str")));
    fields.setOn(key::ReloadBlockEachPass, true);
    engine.StartTicker();
    runUntilShown(3);
    EXPECT_EQ(engine.passCounter(), 3);
    EXPECT_EQ(shown[2].text, QString());
    // An empty line has no width, so only the 400 px of the window and the 20 px gap pass: 420
    // moves, 840 ms.
    EXPECT_EQ(shown[2].atMs - shown[1].atMs, 2 * (400 + TickerEngine::gapPx));
    EXPECT_TRUE(engine.stripImage().width() <= 1);

    folder.write(QStringLiteral("empty.str"), "5News\r\n");
    runUntilShown(5);
    EXPECT_EQ(shown[4].text, QStringLiteral("News "));
    EXPECT_EQ(shown[4].icon, 5);
}

TEST_F(EngineTest, ReloadEachPassShowsTheChangedFileFromTheNextPass)
{
    const QString path = folder.file(QStringLiteral("a.str"));
    folder.write(QStringLiteral("a.str"), "^1\r\n~0\r\n1first\r\n^2\r\n~0\r\n2second\r\n");
    fields.setText(key::StartStringFile, path);
    fields.setOn(key::ReloadBlockEachPass, true);
    engine.LoadStrFile(path);
    engine.StartTicker();
    // The file changes while the first line is on screen. The pass in progress keeps the old
    // block, so second still follows, and the reload at the end of the pass brings new.
    folder.write(QStringLiteral("a.str"), "^9\r\n~0\r\n3new\r\n");
    runUntilShown(4);
    EXPECT_EQ(shown[1].text, QStringLiteral("second "));
    EXPECT_EQ(shown[2].text, QStringLiteral("new "));
    EXPECT_EQ(shown[3].text, QStringLiteral("new "));
    // A pass is counted when its last line is prepared: second ends the first, and each showing of
    // the one-line block ends another.
    EXPECT_EQ(engine.passCounter(), 3);
}

TEST_F(EngineTest, WithoutTheReloadSwitchTheFileIsNotReadAgain)
{
    const QString path = folder.file(QStringLiteral("a.str"));
    folder.write(QStringLiteral("a.str"), "1first\r\n");
    fields.setText(key::StartStringFile, path);
    engine.LoadStrFile(path);
    engine.StartTicker();
    folder.write(QStringLiteral("a.str"), "3new\r\n");
    runUntilShown(2);
    EXPECT_EQ(shown[1].text, QStringLiteral("first "));
}

TEST_F(EngineTest, AFailedReloadKeepsTheBlockOnAirReportsOnceAndIsTriedAgainAtTheNextPass)
{
    fields.setText(key::StartStringFile, folder.file(QStringLiteral("gone.str")));
    fields.setOn(key::ReloadBlockEachPass, true);
    setBlock(lines({"1only", "2more"}));
    engine.StartTicker();
    // Six lines are three passes of the two-line block, so the reload has failed three times by
    // now.
    runUntilShown(6);
    ASSERT_EQ(notifier.errors.size(), 1u) << "one report while the file stays missing";
    EXPECT_TRUE(notifier.errors[0].startsWith(QStringLiteral("Cannot open file"))) << notifier.errors[0].toStdString();
    EXPECT_TRUE(engine.isLoopActive());
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(shown[5].text, QStringLiteral("more "));
    EXPECT_EQ(view.aboveScreenCalls, 0);

    // The file returns: the pass on air ends, then the new block comes.
    folder.write(QStringLiteral("gone.str"), "3back\r\n");
    runUntilShown(10);
    EXPECT_EQ(shown[7].text, QStringLiteral("more "));
    EXPECT_EQ(shown[8].text, QStringLiteral("back "));
    EXPECT_EQ(shown[9].text, QStringLiteral("back "));
    EXPECT_EQ(notifier.errors.size(), 1u);
}

TEST_F(EngineTest, AManualPhraseComesNextWithTheIconAndTariffOfTheLineBeforeIt)
{
    setBlock(lines({"0a", "1b", "2c", "3d", "4e"}), lines({"10", "11", "12", "13", "14"}),
             lines({"0", "0", "0", "2", "0"}));
    engine.StartTicker();
    runUntilShown(4); // line 3 is on screen
    engine.pushManualPhrase(QStringLiteral("Срочно!"));
    EXPECT_TRUE(engine.isManualPhrasePending());
    runUntilShown(5);
    // Unlike a block line, a phrase keeps its first character and gains no space.
    EXPECT_EQ(shown[4].text, QStringLiteral("Срочно!"));
    EXPECT_EQ(shown[4].icon, 3);
    EXPECT_EQ(engine.fontColour(), colourFromBgr(1000)) << "the colour tariff of line 3";
    EXPECT_FALSE(engine.isManualPhrasePending());
    runUntilShown(6);
    EXPECT_EQ(shown[5].text, QStringLiteral("e "));
    EXPECT_EQ(shown[5].icon, 4);
    EXPECT_EQ(engine.fontColour(), tickerfont::baseColour(fields));
    ASSERT_EQ(protocol.pending().size(), 6);
    EXPECT_TRUE(protocol.pending()[4].endsWith(QStringLiteral(";;2;Срочно!")))
        << "no advertiser's index for the phrase";
}

TEST_F(EngineTest, AManualPhraseBeforeTheFirstLineKeepsTheIconSeenLast)
{
    setBlock(lines({"0a", "1b"}));
    engine.StartTicker();
    runUntilShown(2); // line 1 on screen; line 0 is due
    // The next line is at position 0, so there is no line before it in the block; the icon comes
    // from the line seen last, 1b. The phrase adds nothing to the pass counter, which stays at the
    // one pass that b ended.
    engine.pushManualPhrase(QStringLiteral("phrase"));
    runUntilShown(4);
    EXPECT_EQ(shown[2].text, QStringLiteral("phrase"));
    EXPECT_EQ(shown[2].icon, 1);
    EXPECT_EQ(shown[3].text, QStringLiteral("a "));
    EXPECT_EQ(engine.passCounter(), 1);
}

TEST_F(EngineTest, ContinueAfterStopShowsTheLineAfterTheInterruptedOne)
{
    setBlock(lines({"0a", "1b", "2c", "3d"}));
    engine.StartTicker();
    runUntilShown(3); // line 2 on screen
    clock.advance(100);
    engine.StopTicker();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(view.aboveScreenCalls, 1);
    EXPECT_EQ(engine.stripLeftPx(), TickerEngine::stoppedStripLeftPx);
    EXPECT_EQ(fields.caption(key::DispatcherStatus), QStringLiteral(" "));
    clock.advance(60000);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(engine.stripLeftPx(), TickerEngine::stoppedStripLeftPx);

    engine.ContinueTicker();
    EXPECT_EQ(view.rows, std::vector<ClockWindow>{ClockWindow::Show});
    EXPECT_EQ(fields.caption(key::DispatcherStatus), QString::fromUtf8(text::TickerWorking));
    EXPECT_EQ(view.placeCalls, 1) << "continue keeps the layout";
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].text, QStringLiteral("d "));
}

TEST_F(EngineTest, ClearingTheRunningFlagEndsTheLoopBeforeItsNextIteration)
{
    setBlock(lines({"0a"}));
    engine.StartTicker();
    const int left = engine.stripLeftPx();
    // Only the flag is cleared. The loop sees it at its next iteration and ends, leaving the strip
    // where it is, whereas StopTicker also parks the strip and tells the view.
    engine.setRunning(false);
    clock.advance(1000);
    EXPECT_FALSE(engine.isLoopActive());
    EXPECT_EQ(engine.stripLeftPx(), left);
    EXPECT_EQ(view.aboveScreenCalls, 0);
}

TEST_F(EngineTest, RestartClearsTheStripAndTheFirstLineEntersOnceTheStripIsTwentyPixelsOut)
{
    setBlock(lines({"0first", "1второе объявление длинное"}));
    engine.StartTicker();
    runUntilShown(2);
    clock.advance(2 * 100); // the long line has moved 100 px in
    const int left = engine.stripLeftPx();
    ASSERT_EQ(left, 400 - 1 - 100);
    const int passes = engine.passCounter();
    // The strip is cleared at once but keeps its place at 299. The first line comes when it has
    // reached -20, so after 319 moves or 638 ms.
    engine.RestartTicker();
    EXPECT_TRUE(engine.stripImage().isNull());
    EXPECT_EQ(engine.savedLinePosition(), 0);
    EXPECT_EQ(shown.size(), 2u);
    const qint64 restartMs = clock.monotonicMs();
    runUntilShown(3);
    EXPECT_EQ(shown[2].text, QStringLiteral("first "));
    // The new loop moves the cleared strip from `left` until it is at -20.
    EXPECT_EQ(shown[2].atMs - restartMs, 2 * (left + TickerEngine::gapPx));
    EXPECT_EQ(engine.passCounter(), passes) << "the pass counter is never reset";
}

// What runs between the placing and the loop (the start button's dispstart, the panel's restart) sees the
// windows placed once, the clock redraw asked for and no new loop yet; neither start lays out twice.
TEST_F(EngineTest, StartAndRestartPlaceOnceAndRunTheirStepBeforeTheLoop)
{
    setBlock(lines({"0first", "1second"}));
    const struct {
        const char *name;
        std::function<void(const std::function<void()> &)> start;
    } cases[] = {
        {"start", [this](const std::function<void()> &step) { engine.StartTicker(step); }},
        {"restart", [this](const std::function<void()> &step) { engine.RestartTicker(step); }},
    };
    for (const auto &c : cases) {
        // Both cases begin with the strip parked at the stopped position, so the restart has no
        // old line to wait for and shows its first line at once, as the start does.
        engine.StopTicker();
        const int placed = view.placeCalls, redraws = view.clockRedraws;
        const size_t shownBefore = shown.size();
        int steps = 0;
        // The step runs inside the call, before it returns. It must find the engine marked as
        // running and the windows placed, but no line prepared; the counts after the call show
        // that nothing was placed a second time.
        c.start([&] {
            ++steps;
            EXPECT_TRUE(engine.isRunning()) << c.name;
            EXPECT_EQ(view.placeCalls, placed + 1) << c.name;
            EXPECT_EQ(view.clockRedraws, redraws + 1) << c.name;
            EXPECT_EQ(shown.size(), shownBefore) << c.name << ": no line before the step";
        });
        EXPECT_EQ(steps, 1) << c.name;
        EXPECT_EQ(view.placeCalls, placed + 1) << c.name;
        EXPECT_TRUE(engine.isLoopActive()) << c.name;
        EXPECT_EQ(shown.size(), shownBefore + 1) << c.name;
    }
}

TEST_F(EngineTest, ARestartWhoseLayoutFailsLeavesTheStringRunning)
{
    setBlock(lines({"0first", "1second"}));
    engine.StartTicker();
    fields.setText(key::FontSizePt, QStringLiteral("x"));
    bool stepRan = false;
    // The font size cannot be read, so the layout throws before the step is called. The old loop
    // is still there, and the running flag must stay true to match it.
    EXPECT_THROW(engine.RestartTicker([&] { stepRan = true; }), Error);
    EXPECT_FALSE(stepRan);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(engine.isLoopActive());

    // A start whose layout fails clears the flag: nothing runs that could be stopped.
    EXPECT_THROW(engine.StartTicker(), Error);
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(EngineTest, ALineWiderThanTheStripIsCut)
{
    setBlock(QStringList{QStringLiteral("1") + QString(3000, u'W')});
    engine.StartTicker();
    EXPECT_GT(engine.lineWidthPx(), stripWidthPx);
    EXPECT_EQ(engine.stripImage().width(), stripWidthPx);
}

// Warnings of the engine's log while the object lives.
class EngineLogWarnings {
public:
    // Only one object may live at a time: the static handler finds its object through s_current.
    // The pointer is set before the handler is installed and cleared after the old one is back, so
    // that the handler does not meet a null pointer.
    EngineLogWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&EngineLogWarnings::handle);
    }
    ~EngineLogWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList texts;

private:
    // Qt takes a plain function here, so it cannot be a normal member. Messages of other
    // categories or kinds are swallowed, not passed on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("kadrel.ticker"))
            s_current->texts.append(text);
    }
    static inline EngineLogWarnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(EngineTest, OverlongLinesAndPhrasesAreCutOnceBeforeTheyAreDrawn)
{
    const qsizetype max = TickerEngine::maxShownLineChars;
    const QString fits = QString(max - 2, u'a') + QStringLiteral(". "); // a block line gains a space: shown whole
    fields.setNumber(key::TickerStepPx, 1000);
    setBlock(QStringList{QStringLiteral("1") + QString(3 * max, u'b'), QStringLiteral("2") + fits.chopped(1)});
    EngineLogWarnings log;
    // The emoji is two UTF-16 units, so the phrase is max + 1 long. A cut at max would leave half
    // a character, hence the result is one shorter, max - 1.
    engine.pushManualPhrase(QString(max - 1, u'c') + QStringLiteral("😀"));
    engine.StartTicker();
    runUntilShown(3);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, QString(max - 1, u'c')) << "the phrase is cut; a character's two halves stay together";
    EXPECT_EQ(shown[1].text, QString(max, u'b'));
    EXPECT_EQ(shown[2].text, fits);
    // The phrase and the line of b are logged once each; the line of a fits exactly, its added
    // space included, and is not. The length logged is 3 * max + 1, because the space is added
    // before the cut.
    EXPECT_EQ(log.texts.size(), 2) << log.texts.join(u'\n').toStdString();
    EXPECT_TRUE(log.texts.value(1).contains(QStringLiteral("of %1 characters").arg(3 * max + 1)));
}

TEST_F(EngineTest, AHugeLetterGapIsHeldToItsRangeBeforeTheLineIsMeasured)
{
    // Taken as it stands, this gap over four characters would be 4,000,000,000 px, more than a
    // 32-bit int holds.
    fields.setNumber(key::LetterGapPx, 1'000'000'000);
    setBlock(lines({"1abc", "2de"}));
    engine.StartTicker();
    // "abc" and the space a block line gains, each followed by the largest gap the field takes (1000 px).
    EXPECT_GE(engine.lineWidthPx(), 4 * 1000);
    EXPECT_LT(engine.lineWidthPx(), 5 * 1000);
}

TEST_F(EngineTest, TheStripHeightFollowsTheFontOfTheLineBefore)
{
    fields.setText(key::TemporaryFontSizePt, QStringLiteral("60"));
    // Tariff 4 gives the second line the 60 pt font, yet its strip still has the height of the
    // line before; the larger height comes only with the third line, which is back in the base
    // font.
    setBlock(lines({"0base", "1big", "2after"}), lines({"1", "2", "3"}), lines({"0", "4", "0"}));
    engine.StartTicker();
    runUntilShown(3);
    QFont big = baseFont();
    big.setFamily(QStringLiteral("Arial"));
    big.setPointSize(60);
    const int baseHeight = LineRenderer::textHeight(baseFont()) + 5;
    const int bigHeight = LineRenderer::textHeight(big) + 5;
    ASSERT_GT(bigHeight, baseHeight);
    EXPECT_EQ(view.heights, (std::vector<int>{baseHeight, baseHeight, bigHeight}));
}

struct PauseCase {
    bool accelerator;
    int delayMs;
    int movesInOneSecond;
};

class PauseTest : public EngineTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, PausesLastWholeTimerTicksUnlessTheAcceleratorIsOn)
{
    const PauseCase c = GetParam();
    fields.setOn(key::FineTiming, c.accelerator);
    fields.setNumber(key::TickerPauseMs, c.delayMs);
    setBlock(QStringList{QStringLiteral("1") + QString(200, u'W')});
    engine.StartTicker();
    clock.advance(1000);
    EXPECT_EQ(400 - engine.stripLeftPx(), c.movesInOneSecond);
    EXPECT_EQ(shown.size(), 1u);
}

// Without fine timing a pause is rounded up to ticks of 15.625 ms: 1000 / 15.625 = 64 moves and
// the one at the start make 65; 16 ms needs two ticks, so 32 + 1 = 33. With it, 2 ms gives 500 +
// 1, a pause of 0 counts as 1 ms and gives 1000 + 1, and 16 ms gives 62 + 1.
INSTANTIATE_TEST_SUITE_P(Cases, PauseTest,
                         testing::Values(PauseCase{false, 2, 65},  // 15.625 ms per pause
                                         PauseCase{false, 0, 65},  // below 1 ms: 1 ms, one tick
                                         PauseCase{false, 16, 33}, // two ticks, 31.25 ms
                                         PauseCase{true, 2, 501}, PauseCase{true, 0, 1001}, PauseCase{true, 16, 63}));

// charactersBeforeMarker counts in the text on screen, without the icon character: in the first
// case the marker follows 7 characters, the space included. A line without a marker halts at its
// start, so the count is 0.
struct StopCase {
    const char *name;
    const char *text;
    int stopPointPx;
    int charactersBeforeMarker;
};

class ShortStopTest : public EngineTest, public testing::WithParamInterface<StopCase> {};

TEST_P(ShortStopTest, TheMarkerHaltsAtTheStopPointForExactlyTheHold)
{
    const StopCase c = GetParam();
    fields.setNumber(key::StopPointPx, c.stopPointPx);
    fields.setText(key::StopHoldMs, QStringLiteral("500"));
    setBlock(QStringList{QString::fromUtf8(c.text), QStringLiteral("1next")}, lines({"1", "2"}), lines({"1", "0"}));
    engine.StartTicker();
    const QString text = engine.currentText();
    LineStyle style;
    style.font = engine.drawingFont();
    style.letterGapPx = fields.number(key::LetterGapPx);
    EXPECT_EQ(engine.stopOffsetPx(), LineRenderer::prefixWidth(text, c.charactersBeforeMarker, style));
    runUntilShown(2);

    // Moves normally come 2 ms apart, so any other gap up to the next line is a halt; the position
    // before the gap is where the string stood.
    std::vector<qint64> gaps;
    int haltLeft = 0;
    for (size_t i = 1; i < moves.size() && moves[i].atMs <= shown[1].atMs; ++i)
        if (moves[i].atMs - moves[i - 1].atMs != 2) {
            gaps.push_back(moves[i].atMs - moves[i - 1].atMs);
            haltLeft = moves[i - 1].stripLeftPx;
        }
    ASSERT_EQ(gaps, std::vector<qint64>{2 + 500}) << "one halt of exactly the hold, then the pause";
    // Halted where the next move would carry the marker left of the stop point.
    const int markerX = haltLeft + engine.stopOffsetPx();
    EXPECT_GE(markerX, c.stopPointPx);
    EXPECT_LT(markerX - 1, c.stopPointPx);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortStopTest,
                         testing::Values(StopCase{"MarkerInTheLine", "1Скидки ] сегодня", 2, 7},
                                         StopCase{"NoMarkerHaltsAtTheLineStart", "1без маркера", 50, 0},
                                         StopCase{"MarkerFirstAtStopPointZero", "1]маркер", 0, 0}),
                         [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// The line enters at the window's own width, and the stop point is measured in that window, also when
// the operator has resized it by hand and the width field still holds the width before.
TEST_F(EngineTest, AResizedWindowHaltsTheMarkerAtTheStopPointOfTheWindowOnScreen)
{
    view.widthPx = 600;
    fields.setText(key::TickerWidthPx, QStringLiteral("400"));
    fields.setText(key::StopHoldMs, QStringLiteral("700"));
    fields.setNumber(key::StopPointPx, 390);
    setBlock(lines({"1]x", "2]y"}), lines({"1", "2"}), lines({"1", "1"}));
    engine.StartTicker();
    EXPECT_EQ(engine.stripLeftPx(), 600 - 1);
    clock.advance(2 * 210); // the marker entered at 600: 210 moves to the stop point
    EXPECT_EQ(engine.stripLeftPx(), 390);
    EXPECT_TRUE(engine.isHolding());

    // The frames foresee the same halt for the line prepared ahead.
    ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared(); }));
    const std::shared_ptr<const MotionTimeline> motion = engine.motion();
    ASSERT_TRUE(motion->nextLineUs.has_value());
    // The timeline works in microseconds. The marker stands at the start of the next line, so 210
    // moves of 2 ms after the line enters, 420,000 microseconds, it is at 390. Another 600 ms on,
    // the hold of 700 ms is not yet over.
    const qint64 enteredUs = *motion->nextLineUs;
    const qint64 haltUs = enteredUs + 2 * 210 * 1000;
    EXPECT_EQ(motion->leftAt(haltUs), 390.0);
    EXPECT_EQ(motion->leftAt(haltUs + 600 * 1000), 390.0) << "it stands for the hold";
}

TEST_F(EngineTest, TheStringStandsStillDuringTheHoldWhileTheClockRuns)
{
    fields.setText(key::StopHoldMs, QStringLiteral("700"));
    fields.setNumber(key::StopPointPx, 390);
    setBlock(lines({"1]x"}), lines({"1"}), lines({"1"}));
    engine.StartTicker(); // marker at 400, stop point 390: the halt comes at the 11th iteration
    clock.advance(2 * 10);
    const int halted = engine.stripLeftPx();
    EXPECT_EQ(halted, 390);
    // The timeline is asked for a moment 1 ms ahead, half a pause; without the halt it would be
    // half a pixel further left.
    EXPECT_EQ(engine.motion()->leftAt((clock.monotonicMs() + 1) * 1000), double(halted)) << "no glide into a halt";
    clock.advance(699);
    EXPECT_EQ(engine.stripLeftPx(), halted);
    clock.advance(1);
    EXPECT_EQ(engine.stripLeftPx(), halted - 1);
    EXPECT_FALSE(engine.isStopPending());
}

struct TariffCase {
    const char *line;
    const char *corrected;
    bool colour, slowDown, font, stop;
};

class TariffTest : public EngineTest, public testing::WithParamInterface<TariffCase> {};

TEST_P(TariffTest, TheTariffChangesItsOwnLineOnly)
{
    const TariffCase c = GetParam();
    setBlock(lines({"1x", "2y"}), lines({"1", "2"}), QStringList{QString::fromUtf8(c.line), QStringLiteral("0")});
    engine.StartTicker();
    // The engine writes the corrected tariff back into the block while it prepares the line.
    EXPECT_EQ(block.tariffAt(0), QString::fromUtf8(c.corrected));
    EXPECT_EQ(engine.fontColour(), c.colour ? colourFromBgr(1000) : QColor(255, 255, 0));
    EXPECT_EQ(engine.delayMs(), c.slowDown ? 3 : 2);
    EXPECT_EQ(engine.drawingFont().family(), c.font ? QStringLiteral("Arial") : QStringLiteral("Verdana"));
    EXPECT_EQ(engine.drawingFont().pointSize(), c.font ? 30 : 32);
    EXPECT_EQ(engine.isStopPending(), c.stop);
    EXPECT_TRUE(notifier.messages.empty());

    // The second line has tariff 0, so whatever the first one changed must be back at the base
    // values by the time it is prepared.
    runUntilShown(2);
    EXPECT_EQ(engine.fontColour(), QColor(255, 255, 0));
    EXPECT_EQ(engine.delayMs(), 2);
    EXPECT_EQ(engine.drawingFont().family(), QStringLiteral("Verdana"));
    EXPECT_FALSE(engine.isStopPending());
}

// The last rows show the correction at work: a1 becomes 01, number 1, and stops; 2 with a space
// becomes 20, which is no tariff and has no effect, and neither has 12 or an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TariffTest,
    testing::Values(TariffCase{"0", "0", false, false, false, false}, TariffCase{"1", "1", false, false, false, true},
                    TariffCase{"2", "2", true, false, false, false}, TariffCase{"3", "3", false, true, false, false},
                    TariffCase{"4", "4", false, false, true, false}, TariffCase{"5", "5", true, false, false, true},
                    TariffCase{"6", "6", false, false, true, true}, TariffCase{"7", "7", true, true, false, false},
                    TariffCase{"8", "8", true, false, true, false}, TariffCase{"9", "9", false, true, true, false},
                    TariffCase{"a1", "01", false, false, false, true},
                    TariffCase{"12", "12", false, false, false, false},
                    TariffCase{"2 ", "20", false, false, false, false},
                    TariffCase{"", "", false, false, false, false}));

TEST_F(EngineTest, TheTemporaryFontKeepsTheBaseStyle)
{
    // Style 3 is bold (1) plus italic (2). The temporary font supplies family and size only, so
    // both must survive.
    fields.setText(key::FontStyle, QStringLiteral("3"));
    setBlock(lines({"1x"}), lines({"1"}), lines({"6"}));
    engine.StartTicker();
    EXPECT_EQ(engine.drawingFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(engine.drawingFont().pointSize(), 30);
    EXPECT_EQ(tickerfont::styleNumber(engine.drawingFont()), 3);
}

TEST_F(EngineTest, LinesBeyondAShortTariffListHaveTariffZero)
{
    setBlock(lines({"1x", "2y"}), lines({"1", "2"}), lines({"9"}));
    engine.StartTicker();
    EXPECT_EQ(engine.delayMs(), 3);
    runUntilShown(2);
    EXPECT_EQ(engine.delayMs(), 2);
    EXPECT_EQ(block.tariffs(), lines({"9"}));
}

TEST_F(EngineTest, ABadTariffFieldIsReportedAndTheLineIsStillDrawn)
{
    fields.setText(key::TemporaryFontSizePt, QStringLiteral("large"));
    setBlock(lines({"1x"}), lines({"1"}), lines({"4"}));
    engine.StartTicker();
    EXPECT_EQ(notifier.messages, std::vector<QString>{QString::fromUtf8(text::TickerTariffFault)});
    EXPECT_FALSE(engine.stripImage().isNull());
    EXPECT_GT(engine.lineWidthPx(), 0);
}

TEST_F(EngineTest, ABadColourIsReportedAsADrawingErrorAndTheLoopGoesOn)
{
    fields.setText(key::BackgroundColour, QStringLiteral("blue"));
    setBlock(lines({"1x", "2y"}));
    engine.StartTicker();
    EXPECT_EQ(notifier.messages, std::vector<QString>{QString::fromUtf8(text::TickerDrawingFault)});
    // No strip was made for this line, but the loop lives on, so the second line is drawn once the
    // field is readable again.
    EXPECT_TRUE(engine.stripImage().isNull());
    fields.setText(key::BackgroundColour, QStringLiteral("84214"));
    runUntilShown(2);
    EXPECT_FALSE(engine.stripImage().isNull());
}

TEST_F(EngineTest, AFaultThatRepeatsAtEveryLineIsReportedOnceUntilALineGoesThroughClean)
{
    const std::vector<QString> once{QString::fromUtf8(text::TickerDrawingFault)};
    fields.setText(key::TickerWidthPx, QStringLiteral("40"));
    fields.setText(key::BackgroundColour, QStringLiteral("blue"));
    setBlock(lines({"1x", "2y", "3z"}));
    engine.StartTicker();
    // The bad field spoils seven lines in a row, but the fault counts as new only after a clean
    // line. The lines up to the ninth bring one, so the same text may be reported once more.
    runUntilShown(7);
    EXPECT_EQ(notifier.messages, once);

    fields.setText(key::BackgroundColour, QStringLiteral("84214"));
    runUntilShown(9);
    fields.setText(key::BackgroundColour, QStringLiteral("blue"));
    runUntilShown(12);
    EXPECT_EQ(notifier.messages.size(), 2u) << "the cause came back after a clean line";
}

TEST_F(EngineTest, ABadStopFieldIsReportedOnceAndTheCheckRepeats)
{
    fields.setText(key::StopHoldMs, QStringLiteral("long"));
    setBlock(lines({"1a]b", "2c"}), lines({"1", "2"}), lines({"1", "0"}));
    engine.StartTicker();
    // In 100 ms the string makes some fifty moves with the unreadable hold. One message is
    // expected, and the stop stays pending, so that it still happens once the field is corrected.
    clock.advance(100);
    EXPECT_EQ(notifier.messages, std::vector<QString>{QString::fromUtf8(text::TickerShortStopFault)});
    EXPECT_TRUE(engine.isStopPending());
    fields.setText(key::StopHoldMs, QStringLiteral("500"));
    runUntilShown(2);
    bool halted = false;
    for (size_t i = 1; i < moves.size(); ++i)
        halted |= moves[i].atMs - moves[i - 1].atMs > 2;
    EXPECT_TRUE(halted) << "the check goes on once the field is a number";
}

TEST_F(EngineTest, TheProtocolRecordsTheLineOnScreen)
{
    setBlock(lines({"1Hello", "2World"}), lines({"7", "8"}), lines({"a2", "0"}));
    engine.StartTicker();
    runUntilShown(3);
    ASSERT_EQ(protocol.pending().size(), 3);
    // A record holds the passes finished before the line, the moment, the index, the tariff and
    // the text, parted by semicolons. The tariff is the corrected one: a2 is written as 02.
    EXPECT_EQ(protocol.pending()[0], QStringLiteral("0 повтор ;20100213_14_05_09;7;02;Hello "));
    EXPECT_TRUE(protocol.pending()[1].startsWith(QStringLiteral("0 повтор ;")));
    EXPECT_TRUE(protocol.pending()[1].endsWith(QStringLiteral(";8;0;World ")));
    EXPECT_TRUE(protocol.pending()[2].startsWith(QStringLiteral("1 повтор ;")));
    EXPECT_TRUE(protocol.pending()[2].endsWith(QStringLiteral(";7;02;Hello ")));
}

TEST_F(EngineTest, TheProtocolRecordsTheMomentTheFramesFirstShowedTheLine)
{
    // Behind a busy UI thread the engine prepares a line after the frames have shown it.
    setBlock(lines({"1Hello", "2World"}));
    view.shownAtUs = [&](quint64 line) -> std::optional<qint64> {
        if (line != 2)
            return std::nullopt;
        return clock.monotonicUs() - 3000000;
    };
    engine.StartTicker();
    runUntilShown(2);
    ASSERT_EQ(protocol.pending().size(), 2);
    EXPECT_TRUE(protocol.pending()[0].startsWith(QStringLiteral("0 повтор ;20100213_14_05_09;1;")));
    const QString shownAt = (clock.now().addSecs(-3)).toString(QStringLiteral("yyyyMMdd'_'hh'_'mm'_'ss"));
    EXPECT_TRUE(protocol.pending()[1].startsWith(QStringLiteral("0 повтор ;") + shownAt + u';'))
        << protocol.pending()[1].toStdString();
}

QStringList tickerWarnings;

void keepTickerWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("kadrel.ticker"))
        tickerWarnings.append(text);
}

TEST_F(EngineTest, UnequalListsAreRecordedWithTheMissingFieldsEmptyAndLoggedOncePerBlock)
{
    tickerWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepTickerWarnings);
    // The second line has no index, so that place in its record stays empty while the tariff is
    // still written. Four lines go through the same block twice, yet there is one warning; a
    // replaced block is a new cause and brings a second.
    setBlock(lines({"1Hello", "2World"}), lines({"7"}), lines({"0", "0"}));
    engine.StartTicker();
    runUntilShown(4);
    ASSERT_EQ(protocol.pending().size(), 4);
    EXPECT_TRUE(protocol.pending()[0].endsWith(QStringLiteral(";7;0;Hello ")));
    EXPECT_TRUE(protocol.pending()[1].endsWith(QStringLiteral(";;0;World ")));
    EXPECT_TRUE(protocol.pending()[3].endsWith(QStringLiteral(";;0;World ")));
    EXPECT_EQ(tickerWarnings.size(), 1) << tickerWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(tickerWarnings.value(0).contains(QStringLiteral("texts 2, indexes 1, tariffs 2")));

    block.replace({lines({"1Only"}), {}, {}}); // a new block, unequal again
    runUntilShown(6);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(protocol.pending().last().endsWith(QStringLiteral(";;;Only ")));
    EXPECT_EQ(tickerWarnings.size(), 2);
}

TEST_F(EngineTest, FramesRunTheIterationsDueAndGlideBetweenMoves)
{
    fields.setNumber(key::TickerPauseMs, 50);
    fields.setNumber(key::TickerStepPx, 10);
    setBlock(QStringList{QStringLiteral("1") + QString(100, u'W')});
    engine.StartTicker();
    const qint64 startMs = clock.monotonicMs();
    // The moves come at 0, 50 and 100 ms, so at 149 ms the strip is at 370. Between moves the
    // timeline glides towards the next one: 49 of 50 ms gone means 9.8 px more, 360.2.
    EXPECT_EQ(engine.advanceTo(startMs + 149), 400 - 30);
    EXPECT_DOUBLE_EQ(engine.motion()->leftAt((startMs + 149) * 1000), 400 - 30 - 10 * 49 / 50.0);
    EXPECT_EQ(engine.advanceTo(startMs + 150), 400 - 40);
    // A stall longer than the catch-up limit is not made up at once.
    EXPECT_EQ(engine.advanceTo(startMs + 150 + 10000), 400 - 50);
    // After the stall of ten seconds one move was made, not 200, and the rhythm starts anew from
    // there: the next move is due 50 ms later.
    EXPECT_EQ(engine.advanceTo(startMs + 150 + 10050), 400 - 60);
}

TEST_F(EngineTest, AFramePaintedAfterItsMovesGlidesOnOverTheMovesStillDueButNotIntoAHaltOrPastTheLinesEnd)
{
    fields.setNumber(key::TickerPauseMs, 50);
    fields.setNumber(key::TickerStepPx, 10);
    fields.setText(key::StopHoldMs, QStringLiteral("700"));
    fields.setNumber(key::StopPointPx, 345);              // the marker halts after a few moves
    setBlock(lines({"1]x"}), lines({"1"}), lines({"1"})); // a tariff line with a marker: it stops
    engine.StartTicker();
    const qint64 startMs = clock.monotonicMs();
    // Twelve positions are foretold from the timeline while the clock stands at the start, then
    // reached by the clock. The strip goes 390, 380, 370, 360, 350; the next move would carry the
    // marker to 340, past 345, so it stands at 350 from the fifth position on.
    std::vector<double> foreseen, reached;
    for (int k = 0; k < 12; ++k)
        foreseen.push_back(engine.motion()->leftAt((startMs + 50 * k) * 1000));
    for (int k = 0; k < 12; ++k) {
        clock.advance(k == 0 ? 0 : 50);
        reached.push_back(engine.stripLeftPx());
    }
    EXPECT_EQ(foreseen, reached);
    ASSERT_LT(std::count(reached.begin(), reached.end(), reached.back()), 12) << "it moved";
    EXPECT_GE(std::count(reached.begin(), reached.end(), reached.back()), 3) << "and halted";

    // Past the hold, on to the line's end: the glide goes one step past the last move (off the window:
    // the next line comes with the iteration after it), and no further.
    clock.advance(700);
    const QString line = engine.currentText();
    const std::shared_ptr<const MotionTimeline> motion = engine.motion();
    ASSERT_TRUE(motion->nextLineUs.has_value());
    const double foreseenEnd = motion->leftAt(*motion->nextLineUs - 1); // the last moment of this line
    double lastLeft = engine.stripLeftPx();
    // The line ends when the text changes or the strip jumps back to the right, so lastLeft keeps
    // its last position; the step limit stops a line that never leaves.
    for (int step = 0; engine.currentText() == line && engine.stripLeftPx() <= lastLeft; ++step) {
        ASSERT_LT(step, 1000) << "the line never ended";
        lastLeft = engine.stripLeftPx();
        clock.advance(50);
    }
    EXPECT_NEAR(foreseenEnd, lastLeft - 10, 0.01);
    EXPECT_LE(lastLeft, -engine.lineWidthPx() - TickerEngine::gapPx);
}

TEST_F(EngineTest, WhileFramesArePulledTheEngineTimerOnlyStandsIn)
{
    fields.setOn(key::FineTiming, true); // 2 ms pauses
    setBlock(QStringList{QStringLiteral("1") + QString(100, u'W')});
    engine.StartTicker();
    const int startLeft = engine.stripLeftPx();
    // Frames every 16 ms move the strip by the iterations due: 8 px each.
    for (int frame = 1; frame <= 3; ++frame) {
        clock.advance(16);
        EXPECT_EQ(engine.advanceTo(clock.monotonicMs()), startLeft - 8 * frame);
    }
    // No frame for a while: the engine's own timer keeps the string moving,
    // without a wake-up for every 2 ms pause.
    clock.advance(49);
    // Three frames have made 24 moves. The engine's own timer is due 50 ms after the last frame,
    // so nothing happens at 49 ms, and at 50 ms it makes the 25 moves due in one go.
    EXPECT_EQ(engine.stripLeftPx(), startLeft - 24);
    clock.advance(1);
    EXPECT_EQ(engine.stripLeftPx(), startLeft - 24 - 25);
}

TEST_F(EngineTest, FontChoiceTakesEffectAtTheNextLine)
{
    setBlock(lines({"1x", "2y"}));
    engine.StartTicker();
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    // The choice goes into the fields at once and shows from the second line on. If that line was
    // already prepared ahead in the old font, the result must not be used.
    engine.confirmFontChoice(chosen, QColor(255, 0, 0));
    EXPECT_EQ(fields.text(key::FontStyleName), QStringLiteral("Italic"));
    runUntilShown(2);
    EXPECT_EQ(engine.drawingFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(engine.drawingFont().pointSize(), 20);
    EXPECT_TRUE(engine.drawingFont().italic());
    EXPECT_EQ(engine.fontColour(), QColor(255, 0, 0));
}

} // namespace

// The line prepared ahead and the line when it comes are planned alike: whatever its tariff, and
// after a line in another font, no line is rendered again on the UI thread.
TEST_F(EngineTest, TheLineOfEveryTariffIsPreparedAheadOfItsTurn)
{
    fields.setNumber(key::TickerStepPx, 50);
    fields.setText(key::StopHoldMs, QStringLiteral("20"));
    QStringList texts, tariffs;
    for (int number = 0; number <= 9; ++number) {
        texts.append(QStringLiteral("%1Тариф %1 ] до стопа").arg(number));
        tariffs.append(QString::number(number));
    }
    setBlock(texts, texts, tariffs);
    engine.StartTicker();
    for (size_t line = 2; line <= 11; ++line) {
        // The wait is in real time and must come before the clock moves on, or the next line could
        // fall due before its preparation is finished.
        ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared(); })) << line;
        runUntilShown(line);
        EXPECT_TRUE(engine.lastPreparation().ahead) << "line " << line << ": " << shown.back().text.toStdString();
    }
}

TEST_F(EngineTest, ALinePreparedAheadPaintsTheSamePixelsAsALinePreparedAtOnce)
{
    // Outline (on by default), colour key and a colour tariff: all that the pixels depend on.
    setBlock(lines({"1Первая", "2Вторая: outline & key ]", "3Вторая: outline & key ]"}), lines({"1", "2", "3"}),
             lines({"0", "2", "2"}));
    const QColor background = tickerfont::backgroundColour(fields);
    engine.setPaintKey(background);
    engine.StartTicker();
    ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared(); }));
    runUntilShown(2);
    ASSERT_TRUE(engine.lastPreparation().ahead);
    const QImage aheadImage = engine.stripImage();
    const QImage aheadPaint = engine.stripForPainting();
    EXPECT_EQ(aheadPaint.pixelColor(0, 0).alpha(), 0) << "the background is keyed out";

    // An edit of the block drops what was prepared: the third line, the same text, is rendered at once.
    ASSERT_TRUE(test::waitFor([&] { return engine.isNextLinePrepared(); }));
    // The indexes are set to the values they had; the edit itself, not a difference, drops the
    // prepared line.
    block.setIndexes(lines({"1", "2", "3"}));
    EXPECT_FALSE(engine.isNextLinePrepared());
    runUntilShown(3);
    ASSERT_FALSE(engine.lastPreparation().ahead);
    EXPECT_EQ(shown[1].text, shown[2].text);
    EXPECT_EQ(engine.stripImage(), aheadImage);
    EXPECT_EQ(engine.stripForPainting(), aheadPaint);
    // The painted strip has the background keyed out and the plain one has not; were they equal,
    // the comparisons above would not have tested the key.
    EXPECT_NE(engine.stripImage(), engine.stripForPainting());
}
