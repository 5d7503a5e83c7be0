/*
 * Calls the view and checks the effect on the fixture's two real windows, the panel and the main
 * window.
 */
#include "main/panel_dispatcher_view.h"

#include "../panel/control_panel_window_fixture.h"
#include "settings/keys.h"

namespace kadrel {
namespace {

using PanelDispatcherViewTest = test::ControlPanelWindowFixture;

TEST_F(PanelDispatcherViewTest, DispatcherViewDrivesThePanelAndTheMainWindow)
{
    PanelDispatcherView view(window, mainWindow);
    // Shown first, so that the hidden state checked below comes from the view's call.
    mainWindow.show();
    view.showControlPanel();
    view.hideMainWindow();
    view.setDispatcherLabelVisible(true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(mainWindow.isVisible());
    // In Qt a child widget is visible only while its ancestors are, so this also depends on
    // showControlPanel.
    EXPECT_TRUE(window.component(key::panel::DispatcherRunningLabel)->isVisible());
}

} // namespace
} // namespace kadrel
