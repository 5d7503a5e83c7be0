#include "network_manager_dial_link.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(dialLog, "kadrel.dialup")

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

const char *const service = "org.freedesktop.NetworkManager";
const char *const managerPath = "/org/freedesktop/NetworkManager";
const char *const managerInterface = "org.freedesktop.NetworkManager";
const char *const settingsPath = "/org/freedesktop/NetworkManager/Settings";
const char *const settingsInterface = "org.freedesktop.NetworkManager.Settings";
const char *const connectionInterface = "org.freedesktop.NetworkManager.Settings.Connection";
const char *const activeInterface = "org.freedesktop.NetworkManager.Connection.Active";
constexpr int callTimeoutMs = 5000;
constexpr qsizetype maxEntries = 100;
constexpr uint activatedState = 2;

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

bool isDialUpKind(const QString &type)
{
    return type == QLatin1String("pppoe") || type == QLatin1String("gsm") || type == QLatin1String("cdma")
           || type == QLatin1String("adsl");
}

// NetworkManager's reasons for a state of an active connection.
QString reasonText(uint reason)
{
    static const char *const texts[] = {"Unknown reason",
                                        "No reason",
                                        "Disconnected by the user",
                                        "The device was disconnected",
                                        "The service providing the connection stopped",
                                        "The IP configuration was not valid",
                                        "The connection attempt timed out",
                                        "The service providing the connection timed out",
                                        "The service providing the connection failed to start",
                                        "The connection attempt failed",
                                        "Secrets were required but not provided",
                                        "The login failed",
                                        "The connection was removed",
                                        "A dependency of the connection failed",
                                        "The device could not be created",
                                        "The device of the connection disappeared"};
    return reason < std::size(texts) ? str(texts[reason]) : QStringLiteral("Reason %1").arg(reason);
}

} // namespace

NetworkManagerDialLink::NetworkManagerDialLink(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    qDBusRegisterMetaType<ConnectionSettings>();
}

QString NetworkManagerDialLink::statusText(uint state, uint reason)
{
    switch (state) {
    case 1: // activating
        return QStringLiteral("Connecting device");
    case 2: // activated
        return QStringLiteral("Connected");
    case 4: // deactivated
        return reason > 2 ? reasonText(reason) : QStringLiteral("Disconnected");
    default:
        return reason > 2 ? reasonText(reason) : QString();
    }
}

QList<NetworkManagerDialLink::Profile> NetworkManagerDialLink::dialUpProfiles()
{
    QDBusInterface settings(str(service), str(settingsPath), str(settingsInterface), m_bus);
    settings.setTimeout(callTimeoutMs);
    const QDBusReply<QList<QDBusObjectPath>> paths = settings.call(QStringLiteral("ListConnections"));
    if (!paths.isValid()) {
        qCWarning(dialLog).noquote() << "connections not listed:" << paths.error().message();
        return {};
    }
    QList<Profile> profiles;
    for (const QDBusObjectPath &path : paths.value()) {
        QDBusInterface connection(str(service), path.path(), str(connectionInterface), m_bus);
        connection.setTimeout(callTimeoutMs);
        const QDBusReply<ConnectionSettings> reply = connection.call(QStringLiteral("GetSettings"));
        if (!reply.isValid())
            continue;
        const QVariantMap general = reply.value().value(QStringLiteral("connection"));
        if (isDialUpKind(general.value(QStringLiteral("type")).toString()))
            profiles.append({path.path(), general.value(QStringLiteral("id")).toString()});
    }
    return profiles;
}

QStringList NetworkManagerDialLink::entries()
{
    QStringList names;
    for (const Profile &profile : dialUpProfiles())
        names.append(profile.name);
    // More entries than a phonebook holds: none, as the list never showed a part of them.
    return names.size() > maxEntries ? QStringList() : names;
}

QString NetworkManagerDialLink::connectionPath(const QString &entry)
{
    for (const Profile &profile : dialUpProfiles())
        if (profile.name == entry)
            return profile.path;
    return {};
}

bool NetworkManagerDialLink::dial(const QString &entry)
{
    hangUp(); // the previous connection goes first; its result does not matter
    const QString connection = connectionPath(entry);
    if (connection.isEmpty()) {
        qCWarning(dialLog).noquote() << "no dial-up entry named" << entry;
        return false;
    }
    QDBusInterface manager(str(service), str(managerPath), str(managerInterface), m_bus);
    manager.setTimeout(callTimeoutMs);
    const QDBusReply<QDBusObjectPath> active =
        manager.call(QStringLiteral("ActivateConnection"), QVariant::fromValue(QDBusObjectPath(connection)),
                     QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
                     QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
    if (!active.isValid()) {
        if (onDialRefused)
            onDialRefused(active.error().message().left(100));
        return false;
    }
    if (!m_active.isEmpty())
        m_bus.disconnect(str(service), m_active, str(activeInterface), QStringLiteral("StateChanged"), this,
                         SLOT(stateChanged(uint, uint)));
    m_active = active.value().path();
    m_bus.connect(str(service), m_active, str(activeInterface), QStringLiteral("StateChanged"), this,
                  SLOT(stateChanged(uint, uint)));
    return true;
}

bool NetworkManagerDialLink::isConnected()
{
    if (m_active.isEmpty())
        return false;
    QDBusInterface active(str(service), m_active, str(activeInterface), m_bus);
    active.setTimeout(callTimeoutMs);
    return active.property("State").toUInt() == activatedState;
}

bool NetworkManagerDialLink::hangUp()
{
    if (m_active.isEmpty())
        return false;
    QDBusInterface manager(str(service), str(managerPath), str(managerInterface), m_bus);
    manager.setTimeout(callTimeoutMs);
    const QDBusMessage reply =
        manager.call(QStringLiteral("DeactivateConnection"), QVariant::fromValue(QDBusObjectPath(m_active)));
    return reply.type() == QDBusMessage::ReplyMessage;
}

void NetworkManagerDialLink::stateChanged(uint state, uint reason)
{
    if (onStatus)
        onStatus(statusText(state, reason));
}

} // namespace kadrel
