#pragma once

// The program as a systemd service (Type=notify): it says when it is ready
// and when it stops, and feeds the watchdog from the UI thread, so that a UI
// thread stuck longer than WatchdogSec gets the program restarted. Speaks
// sd_notify's datagram protocol on $NOTIFY_SOCKET itself; without that
// variable (not started by systemd) every call does nothing.

#include <QByteArray>
#include <QObject>

#include <memory>

namespace kadrel {

class Clock;
class Timer;

class ServiceManager : public QObject {
    Q_OBJECT
public:
    // Reads $NOTIFY_SOCKET and $WATCHDOG_USEC (and $WATCHDOG_PID, which must be ours).
    explicit ServiceManager(Clock &clock, QObject *parent = nullptr);
    ~ServiceManager() override;

    bool isNotifying() const { return !m_socket.isEmpty(); }
    // The watchdog is fed every half of its interval; 0 without one.
    qint64 watchdogFeedMs() const { return m_feedMs; }

    void ready();    // READY=1, then the watchdog runs
    void stopping(); // STOPPING=1, and the watchdog stops

private:
    bool send(const QByteArray &state) const;

    QByteArray m_socket;
    qint64 m_feedMs = 0;
    std::unique_ptr<Timer> m_watchdog;
};

} // namespace kadrel
