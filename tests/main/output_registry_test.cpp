#include "../dispatcher/dispatcher_rig.h"
#include "../panel/control_panel_recorder.h"
#include "settings/keys.h"
#include "panel/control_panel.h"

#include <gtest/gtest.h>

namespace kadrel {
namespace {

// The dispatcher's plan lines and the control panel's buttons reach an
// output through the one registry, so both run the same operations.
TEST(OutputRegistryTest, PlanLineAndPanelButtonRunTheSameOperations)
{
    test::DispatcherRig rig;
    rig.create();
    test::ControlPanelRecorder recorder;
    PanelLinks links = recorder.links();
    ControlPanel panel(rig.context,
                       {links.ticker, links.dispatcher, links.clock, rig.dispatcher->outputs(), links.exitProgram});

    const QStringList planned = rig.runPlan({"13.10.10 12:00:10|t1|00|13.10.10 12:00:20"}, "13.10.2010 12:00:30");
    EXPECT_EQ(planned, (QStringList{"12:00:10.000 t start 1", "12:00:20.000 t unload"}));

    panel.startOutput(u't');
    panel.stopOutput(u't');
    EXPECT_EQ(rig.log.take(), (QStringList{"12:00:30.000 t start ", "12:00:30.000 t unload"}));

    rig.output(u't').failStart = QStringLiteral("no capture device");
    panel.startOutput(u't');
    EXPECT_EQ(rig.notifier.errors.back(), QStringLiteral("no capture device"));
}

} // namespace
} // namespace kadrel
