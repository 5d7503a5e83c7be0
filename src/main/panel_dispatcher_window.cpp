/*
 * Passes window requests on: showing and the label go to the control panel, hiding to the main
 * window.
 */
#include "panel_dispatcher_window.h"

#include "app/main_window.h"
#include "panel/control_panel_window.h"

namespace kadrel {

void PanelDispatcherWindow::showControlPanel()
{
    m_panel.showPanel();
}

void PanelDispatcherWindow::hideMainWindow()
{
    m_mainWindow.hide();
}

void PanelDispatcherWindow::setDispatcherLabelVisible(bool visible)
{
    m_panel.setDispatcherLabelVisible(visible);
}

} // namespace kadrel
