#pragma once

// The media outputs on a main window of their own, with the real mute switch,
// for the tests of the media pages.

#include "app/main_window.h"
#include "outputs/media_outputs.h"
#include "outputs/output_table.h"
#include "panel_fixture.h"
#include "platform/background_mute.h"
#include "platform/pulse_master_mute.h"

#include <gtest/gtest.h>

namespace kadrel::test {

class MediaOutputsFixture : public testing::Test {
protected:
    PanelFixture f;
    MainWindow mainWindow{f.fields};
    OutputTable table{f.notifier};
    PulseMasterMute pulseMute;
    BackgroundMute mute{pulseMute, f.notifier};
    MediaOutputs media{f.context, mainWindow, table, mute};
};

} // namespace kadrel::test
