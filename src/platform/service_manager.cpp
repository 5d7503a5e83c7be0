/*
 * Reports the program's state to systemd in datagrams. The constructor moves what the environment
 * says into m_socket and m_feedMs, then clears the variables. ready() announces the start and sets
 * the watchdog timer going, whose callback sends the keep-alive; stopping() ends both. All of them
 * go through send(), which does nothing without a socket name.
 */
#include "service_manager.h"

#include "common/clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kadrel {

ServiceManager::ServiceManager(Clock &clock, QObject *parent)
    : QObject(parent), m_socket(qgetenv("NOTIFY_SOCKET")),
      m_watchdog(clock.createTimer(QStringLiteral("TimerWatchdog")))
{
    const QByteArray pid = qgetenv("WATCHDOG_PID");
    // An unset WATCHDOG_PID counts as ours; the number of another process leaves m_feedMs at 0 and
    // the watchdog unfed.
    const bool ours = pid.isEmpty() || pid.toLongLong() == QCoreApplication::applicationPid();
    const qint64 watchdogUs = qgetenv("WATCHDOG_USEC").toLongLong();
    // Microseconds divided by 2000 are half the interval in milliseconds: 30000000 gives 15000.
    // The minimum of 1 keeps an interval below 2000 µs from rounding to 0, which means no
    // watchdog.
    if (isNotifying() && ours && watchdogUs > 0)
        m_feedMs = std::max<qint64>(1, watchdogUs / 2000);
    m_watchdog->setCallback([this] { send("WATCHDOG=1"); });
    // Programs the program starts are no service of systemd's.
    qunsetenv("NOTIFY_SOCKET");
    qunsetenv("WATCHDOG_USEC");
    qunsetenv("WATCHDOG_PID");
}

ServiceManager::~ServiceManager() = default;

void ServiceManager::ready()
{
    send("READY=1");
    if (m_feedMs > 0)
        m_watchdog->start(m_feedMs);
}

void ServiceManager::stopping()
{
    m_watchdog->stop();
    send("STOPPING=1");
}

bool ServiceManager::send(const QByteArray &state) const
{
    if (!isNotifying())
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(m_socket.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, m_socket.constData(), size_t(m_socket.size()));
    // "@name" is a name in the abstract namespace.
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';
    // The length covers the name's own bytes and not the whole of sun_path: in an abstract name
    // trailing zeros count, so a longer address would be a different one.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(m_socket.size()));
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool sent = ::sendto(fd, state.constData(), size_t(state.size()), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr *>(&address), length)
                      == state.size();
    ::close(fd);
    return sent;
}

} // namespace kadrel
