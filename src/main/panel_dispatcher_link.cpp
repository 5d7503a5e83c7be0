/*
 * Turns the panel's buttons into dispatcher calls, and the dispatcher's state into a short word
 * and the plan line due next. Nothing is cached: both queries ask the dispatcher afresh.
 */
#include "panel_dispatcher_link.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "dispatcher/dispatcher.h"

namespace kadrel {

void PanelDispatcherLink::start()
{
    m_dispatcher.startButton(StartButton::ControlPanel);
}

void PanelDispatcherLink::stop()
{
    m_dispatcher.stopButton();
}

void PanelDispatcherLink::dispstart()
{
    m_dispatcher.dispstart();
}

QString PanelDispatcherLink::stateName() const
{
    switch (m_dispatcher.state()) {
    case DispatcherState::Off:
        return QStringLiteral("off");
    case DispatcherState::Armed:
        return QStringLiteral("armed");
    case DispatcherState::Starting:
        return QStringLiteral("starting");
    case DispatcherState::WaitingForUpdate:
        return QStringLiteral("waiting");
    case DispatcherState::Stalled:
        return QStringLiteral("stalled");
    }
    // Reached only by a value outside the enumerators above. With no default in the switch, a
    // compiler can warn when a new state lacks a name.
    return QStringLiteral("stalled");
}

QString PanelDispatcherLink::nextStartLine() const
{
    // While armed, the current plan line field holds the line the start will run.
    return m_dispatcher.state() == DispatcherState::Armed ? m_fields.text(key::CurrentPlanLine) : QString();
}

} // namespace kadrel
