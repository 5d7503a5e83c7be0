/*
 * Carries out the dispatcher's window requests: showing the panel and switching its label, and
 * hiding the main window.
 */
#include "panel_dispatcher_view.h"

#include "app/main_window.h"
#include "panel/control_panel_window.h"

namespace kadrel {

void PanelDispatcherView::showControlPanel()
{
    m_panel.showPanel();
}

void PanelDispatcherView::hideMainWindow()
{
    m_mainWindow.hide();
}

void PanelDispatcherView::setDispatcherLabelVisible(bool visible)
{
    m_panel.setDispatcherLabelVisible(visible);
}

} // namespace kadrel
