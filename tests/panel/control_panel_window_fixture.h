#pragma once

// The control panel window over a recording panel, beside a main window.

#include "app/main_window.h"
#include "control_panel_recorder.h"
#include "panel/control_panel.h"
#include "panel/control_panel_window.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>

namespace kadrel::test {

class ControlPanelWindowFixture : public testing::Test {
protected:
    PanelFixture f;
    ControlPanelRecorder recorder;
    MainWindow mainWindow{f.fields};
    ControlPanel panel{f.context, recorder.links()};
    ControlPanelWindow window{panel, mainWindow};
};

} // namespace kadrel::test
