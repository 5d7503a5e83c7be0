/*
 * Builds the panel's parts and ties the main window's buttons to them. The logic is constructed
 * before the window and remote control that refer to it, and the administrator pages before the
 * access logic, so the member order in the class matters. The panel's position is read from the
 * fields at start and put back on exit.
 */
#include "panel_wiring.h"

#include "settings/keys.h"
#include "app/main_window.h"
#include "panel_support_notice.h"

#include <QCoreApplication>

namespace kadrel {

PanelWiring::PanelWiring(Context &context, MainWindow &mainWindow, const ProtectedSettings &secrets, PanelLinks links,
                         QString programPath, QObject *parent)
    : QObject(parent), m_context(context), m_panel(context, std::move(links)), m_window(m_panel, mainWindow),
      m_adminPages(mainWindow), m_admin(context.fields, context.notifier, secrets, m_adminPages),
      m_autostart(context.notifier,
                  programPath.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(programPath)),
      m_remote(m_panel)
{
    // The operations below capture this object, so it must still exist whenever one of them runs.
    const auto bind = [&mainWindow](ComponentKey button, std::function<void()> operation) {
        mainWindow.bindButton(button, std::move(operation));
    };
    bind(key::ShowPanelButton, [this] { m_window.showPanel(); });
    bind(key::ShowPanelDispatcherButton, [this] { m_window.showPanel(); });
    bind(key::HideToTrayButton, [this] { m_window.hideToTray(); });
    bind(key::AdminLoginButton, [this] { m_admin.login(); });
    bind(key::AutostartButton, [this] { m_autostart.request(); });
    bind(key::HelpButton, [this] { showSupportNotice(m_context.fields, m_context.notifier); });
}

PanelWiring::~PanelWiring() = default;

void PanelWiring::applySettings()
{
    // Both numbers are converted before the move, so an error in either leaves the window where it
    // was.
    const int top = m_context.fields.integer(key::PanelTop);
    const int left = m_context.fields.integer(key::PanelLeft);
    m_window.move(left, top);
}

void PanelWiring::initial()
{
    m_panel.startUp();
    m_admin.applyClosedAccess();
}

void PanelWiring::exiting()
{
    // x() and y() include the window frame, as move() does, so the position does not drift by the
    // frame's size from run to run.
    m_context.fields.setText(key::PanelTop, QString::number(m_window.y()));
    m_context.fields.setText(key::PanelLeft, QString::number(m_window.x()));
    m_panel.saveFiles();
}

} // namespace kadrel
