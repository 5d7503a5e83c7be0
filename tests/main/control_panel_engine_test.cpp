// The panel's send operation against the real ticker engine: the phrase
// waits for the next line, and only the last one sent before it is shown.

#include "../ticker/fake_ticker_view.h"
#include "settings/keys.h"
#include "../panel/control_panel_recorder.h"
#include "panel/control_panel.h"
#include "panel_fixture.h"
#include "ticker/clock_routine.h"
#include "ticker/display_protocol.h"
#include "ticker/running_string_control.h"
#include "ticker/string_block.h"
#include "ticker/ticker_engine.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Joins a real panel, string control and ticker engine and moves them with a simulated clock. A
// send selects a phrase and hands it on to the engine; when the engine has the view select an
// icon, the fake view calls back and the engine's current text joins a list that the tests
// compare. Members are built in declaration order, so those passed to another have to stand above
// it.
class PanelEngineTest : public testing::Test {
protected:
    PanelEngineTest()
    {
        f.fields.setOn(key::FineTiming, true);
        // Shown text differs from the block's: "1Первая" comes out as "Первая ", without its digit
        // and with a space added. Panel phrases appear as they are.
        block.replace({{QStringLiteral("1Первая"), QStringLiteral("2Вторая")},
                       {QStringLiteral("1"), QStringLiteral("2")},
                       {QStringLiteral("0"), QStringLiteral("0")}});
        view.onSelectIcon = [this](int) { shown.append(engine.currentText()); };
        panel.phrases().setPhrases({QStringLiteral("Акция!"), QStringLiteral("Обед")});
    }

    void send(int row)
    {
        panel.phrases().select(row);
        panel.sendToString();
    }

    // Runs the simulated clock until n lines have been prepared.
    void runUntilShown(qsizetype n)
    {
        const qint64 limit = f.clock.monotonicMs() + 600 * 1000;
        while (shown.size() < n && f.clock.monotonicMs() < limit) {
            // Jumps straight to the next timer due, so up to ten simulated minutes pass without
            // real waiting.
            const qint64 due = f.clock.nextDueMs();
            ASSERT_GE(due, 0) << "nothing is scheduled";
            f.clock.advance(due - f.clock.monotonicMs());
        }
        // n counts from the start of the test: after a call with 1, a call with 3 runs two lines
        // more.
        ASSERT_GE(shown.size(), n);
    }

    test::PanelFixture f;
    StringBlock block;
    DisplayProtocol protocol{f.context};
    test::FakeTickerView view;
    TickerEngine engine{f.context, block, protocol, view};
    ClockRoutine clockRoutine{f.context, f.power};
    RunningStringControl ticker{engine, block, clockRoutine, view};
    test::ControlPanelRecorder others;
    ControlPanel panel{f.context, PanelLinks{ticker, others, others, others.outputs, {}}};
    QStringList shown;
};

TEST_F(PanelEngineTest, APhraseSentWhileStoppedIsTheFirstLineOfTheNextStart)
{
    send(0);
    EXPECT_TRUE(engine.isManualPhrasePending());
    EXPECT_TRUE(shown.isEmpty());

    panel.continueString();
    runUntilShown(2);
    EXPECT_EQ(shown.at(0), QStringLiteral("Акция!"));
    EXPECT_EQ(shown.at(1), QStringLiteral("Первая ")) << "the due line follows the phrase";
    EXPECT_FALSE(engine.isManualPhrasePending());
}

TEST_F(PanelEngineTest, TwoSendsBeforeTheNextLineShowOnlyTheSecond)
{
    panel.continueString();
    runUntilShown(1);
    send(0);
    send(1);
    runUntilShown(3);
    // The second send replaces the first, and the block then goes on with its second line, so the
    // phrase costs no line.
    EXPECT_EQ(shown.mid(0, 3),
              (QStringList{QStringLiteral("Первая "), QStringLiteral("Обед"), QStringLiteral("Вторая ")}));
}

TEST_F(PanelEngineTest, StopAndContinueDriveTheEngine)
{
    panel.continueString();
    EXPECT_TRUE(engine.isRunning());
    panel.stopString();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(view.aboveScreenCalls, 1);
}

} // namespace
