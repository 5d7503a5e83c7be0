#pragma once

// Everything of the operator panel the shell puts together: the control
// panel (logic and window with its tray icon), administrator access, the
// autostart and help buttons and the remote control. The shell constructs
// it once the main window exists and calls:
//   applySettings()  while applying the settings at start (panel position; throws the conversion error)
//   initial()        at the end of Initial
//   exiting()        at the start of Exiting, before the settings are written
//   handleRequest()  for the single-instance channel's lines it does not know itself
// and hands window().showPanel() and
// window().focusPanel() to the ticker window, window().setStringWindows() the
// ticker and clock windows.

#include "admin_access.h"
#include "admin_access_window.h"
#include "autostart.h"
#include "control_panel.h"
#include "control_panel_window.h"
#include "remote_control.h"

#include <QObject>

namespace kadrel {

class MainWindow;
class ProtectedSettings;

class PanelWiring : public QObject {
    Q_OBJECT
public:
    // programPath: the program the autostart entry starts; empty: the running one.
    PanelWiring(Context &context, MainWindow &mainWindow, const ProtectedSettings &secrets, PanelLinks links,
                QString programPath = {}, QObject *parent = nullptr);
    ~PanelWiring() override;

    ControlPanel &panel() { return m_panel; }
    ControlPanelWindow &window() { return m_window; }
    AdminAccess &adminAccess() { return m_admin; }
    Autostart &autostart() { return m_autostart; }
    RemoteControl &remote() { return m_remote; }

    void applySettings();
    void initial();
    void exiting();
    QString handleRequest(const QString &line) { return m_remote.handle(line); }

private:
    Context &m_context;
    ControlPanel m_panel;
    ControlPanelWindow m_window;
    AdminAccessWindow m_adminPages;
    AdminAccess m_admin;
    Autostart m_autostart;
    RemoteControl m_remote;
};

} // namespace kadrel
