/*
 * Asks systemd-logind over the system bus to end sessions or change the power state; the public
 * methods only choose the call and its arguments, and callManager turns failures into text.
 */
#include "power_control.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <unistd.h>

namespace kadrel {

namespace {

QString callManager(const char *method, const QVariantList &args)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return QStringLiteral("systemd-logind is not reachable: no system bus");
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    if (!manager.isValid())
        return QStringLiteral("systemd-logind is not reachable: %1").arg(manager.lastError().message());
    // The calling thread waits here until logind replies or the call times out.
    const QDBusMessage reply = manager.callWithArgumentList(QDBus::Block, QString::fromLatin1(method), args);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("systemd-logind refused %1: %2").arg(QString::fromLatin1(method), reply.errorMessage());
    return {};
}

} // namespace

QString LogindPowerControl::logOffForce()
{
    // logind expects an unsigned 32-bit user id, and the explicit uint fixes that D-Bus type.
    return callManager("TerminateUser", {QVariant::fromValue(uint(getuid()))});
}

QString LogindPowerControl::suspend()
{
    // false means non-interactive: logind refuses rather than asking the user to authenticate.
    return callManager("Suspend", {false});
}

QString LogindPowerControl::powerOff()
{
    return callManager("PowerOff", {false});
}

} // namespace kadrel
