#pragma once

// Remote control of the running copy over its single-instance channel
// (kadrelctl). One request line, one answer line:
//   status                          -> a JSON object: ticker, dispatcher, program folder
//   phrase TEXT                     -> "ok": TEXT is the manual phrase, as the panel's send
//   string stop|continue|restart    -> "ok": the panel's string operations
//   dispatcher start|stop           -> "ok", or "error ..." when the dispatcher stays off
// Anything else: "error unknown request". The channel lets only the same user in.

#include <QString>

namespace kadrel {

class ControlPanel;

class RemoteControl {
public:
    explicit RemoteControl(ControlPanel &panel) : m_panel(panel) {}

    QString handle(const QString &line);
    QString status() const;

private:
    ControlPanel &m_panel;
};

} // namespace kadrel
