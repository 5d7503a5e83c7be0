/*
 * Adapts the dispatcher and the settings fields to the interface the panel calls. It holds
 * references only, so both must outlive it.
 */
#pragma once

#include "panel/panel_dispatcher.h"

namespace kadrel {

class Dispatcher;
class Fields;

// The control panel's view of the dispatcher.
class PanelDispatcherLink : public PanelDispatcher {
public:
    PanelDispatcherLink(Dispatcher &dispatcher, const Fields &fields) : m_dispatcher(dispatcher), m_fields(fields) {}

    void start() override;
    void stop() override;
    void dispstart() override;
    QString stateName() const override;
    QString nextStartLine() const override;

private:
    Dispatcher &m_dispatcher;
    const Fields &m_fields;
};

} // namespace kadrel
