#pragma once

#include "dispatcher/dispatcher_view.h"

namespace kadrel {

class ControlPanelWindow;
class MainWindow;

// The windows the dispatcher shows and hides: the control panel, its
// "Диспетчер запущен!" label and the main window.
class PanelDispatcherView : public DispatcherView {
public:
    PanelDispatcherView(ControlPanelWindow &panel, MainWindow &mainWindow) : m_panel(panel), m_mainWindow(mainWindow) {}
    void showControlPanel() override;
    void hideMainWindow() override;
    void setDispatcherLabelVisible(bool visible) override;

private:
    ControlPanelWindow &m_panel;
    MainWindow &m_mainWindow;
};

} // namespace kadrel
