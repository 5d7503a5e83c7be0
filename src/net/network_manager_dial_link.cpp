/*
 * Dials, watches and hangs up NetworkManager connections over D-Bus without blocking the caller.
 * Each request goes through call(), whose callback runs when the reply arrives, so longer tasks
 * are chains of callbacks: list the profiles, activate the matching one, watch it, ask for its
 * state. m_active holds the path of the connection dialled last and m_state the state last heard
 * of it, fed both by the StateChanged signal and by askState. isConnected answers from m_state at
 * once.
 */
#include "network_manager_dial_link.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <memory>
#include <optional>
#include <vector>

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
const char *const propertiesInterface = "org.freedesktop.DBus.Properties";
// Exactly 100 entries are still listed; 101 give an empty list.
constexpr qsizetype maxEntries = 100;
// The same number as the "activated" case in statusText.
constexpr uint activatedState = 2;

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// Other kinds, such as Ethernet or Wi-Fi profiles, are neither listed nor dialled by name.
bool isDialUpKind(const QString &type)
{
    return type == QLatin1String("pppoe") || type == QLatin1String("gsm") || type == QLatin1String("cdma")
           || type == QLatin1String("adsl");
}

// NetworkManager's reasons for a state of an active connection.
QString reasonText(uint reason)
{
    // The position in the table is the reason number, so the order must not change: 11 gives "The
    // login failed", and 16, just past the end, gives "Reason 16".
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
    // QtDBus can turn the nested map of a GetSettings reply into ConnectionSettings only after the
    // type is registered, so this comes before any call.
    qDBusRegisterMetaType<ConnectionSettings>();
}

// Reasons 0 to 2 tell the user nothing new and are not spelled out: (4, 2) gives "Disconnected",
// (4, 11) gives "The login failed". Outside the three named states such a reason gives an empty
// text.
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

// Sends one method call and hands the finished reply to then, errors and timeouts included, so
// each callback has to check for an error itself. The watcher is a child of this object: if the
// link is destroyed first, then is not called.
void NetworkManagerDialLink::call(const QString &path, const char *interface, const char *method,
                                  const QVariantList &args, Reply then)
{
    QDBusMessage message = QDBusMessage::createMethodCall(str(service), path, str(interface), str(method));
    message.setArguments(args);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [then = std::move(then)](QDBusPendingCallWatcher *w) {
        // Deletion waits for the event loop, so the watcher is still valid while then reads the
        // reply.
        w->deleteLater();
        then(*w);
    });
}

// Asks for the list of connections, then for the settings of each one in parallel, and calls done
// once, after the last answer. If the list cannot be read, done gets an empty list.
void NetworkManagerDialLink::dialUpProfiles(ProfilesDone done)
{
    call(str(settingsPath), settingsInterface, "ListConnections", {}, [this, done](QDBusPendingCallWatcher &w) {
        const QDBusPendingReply<QList<QDBusObjectPath>> paths = w;
        if (paths.isError()) {
            qCWarning(dialLog).noquote() << "connections not listed:" << paths.error().message();
            done({});
            return;
        }
        const QList<QDBusObjectPath> listed = paths.value();
        // With no paths there would be no answer to count down, and done would never be called.
        if (listed.isEmpty()) {
            done({});
            return;
        }
        // The answers come in any order; the profiles keep the order of the list.
        struct Pending {
            // One slot per path, filled by index. With three paths answered in the order 2, 0, 1
            // the result is still 0, 1, 2; a slot stays empty for a profile of another kind or one
            // that could not be read.
            std::vector<std::optional<Profile>> found;
            qsizetype waiting = 0;
        };
        auto pending = std::make_shared<Pending>();
        pending->found.resize(size_t(listed.size()));
        pending->waiting = listed.size();
        for (qsizetype i = 0; i < listed.size(); ++i) {
            const QString path = listed.at(i).path();
            call(path, connectionInterface, "GetSettings", {}, [pending, path, i, done](QDBusPendingCallWatcher &got) {
                const QDBusPendingReply<ConnectionSettings> reply = got;
                if (!reply.isError()) {
                    const QVariantMap general = reply.value().value(QStringLiteral("connection"));
                    if (isDialUpKind(general.value(QStringLiteral("type")).toString()))
                        pending->found[size_t(i)] = Profile{path, general.value(QStringLiteral("id")).toString()};
                }
                // Counted for failed answers too; otherwise one unreadable profile would keep done
                // from being called.
                if (--pending->waiting > 0)
                    return;
                QList<Profile> profiles;
                for (const std::optional<Profile> &profile : pending->found)
                    if (profile)
                        profiles.append(*profile);
                done(profiles);
            });
        }
    });
}

void NetworkManagerDialLink::listEntries(EntriesDone done)
{
    dialUpProfiles([done = std::move(done)](const QList<Profile> &profiles) {
        QStringList names;
        for (const Profile &profile : profiles)
            names.append(profile.name);
        // More entries than a phonebook holds: none, as the list never showed a part of them.
        if (done)
            done(names.size() > maxEntries ? QStringList() : names);
    });
}

// Passes true to done once the activation was accepted and the state was asked for, which does not
// yet mean connected; progress comes through onStatus. An unknown entry or a refused activation
// gives false.
void NetworkManagerDialLink::startDial(const QString &entry, Done done)
{
    // Sent without waiting for its reply. With no earlier connection it does nothing.
    startHangUp({}); // the previous connection goes first; its result does not matter
    dialUpProfiles([this, entry, done = std::move(done)](const QList<Profile> &profiles) {
        // There is no early exit, so among profiles of the same name the last one listed is
        // dialled.
        QString connection;
        for (const Profile &profile : profiles)
            if (profile.name == entry)
                connection = profile.path;
        if (connection.isEmpty()) {
            qCWarning(dialLog).noquote() << "no dial-up entry named" << entry;
            if (done)
                done(false);
            return;
        }
        // The two "/" paths are D-Bus for "no object": NetworkManager picks the device itself and
        // no specific object is given.
        call(str(managerPath), managerInterface, "ActivateConnection",
             {QVariant::fromValue(QDBusObjectPath(connection)),
              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))),
              QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))},
             [this, done](QDBusPendingCallWatcher &w) {
                 const QDBusPendingReply<QDBusObjectPath> active = w;
                 if (active.isError()) {
                     // The user gets the first 100 characters of the bus error.
                     if (onDialRefused)
                         onDialRefused(active.error().message().left(100));
                     if (done)
                         done(false);
                     return;
                 }
                 // Must come before askState, which asks about m_active.
                 watchActive(active.value().path());
                 // Dialling has started; its state comes along, so the first question about it has an answer.
                 askState([done] {
                     if (done)
                         done(true);
                 });
             });
    });
}

// Moves the signal subscription from the previous connection to the new one, so that late changes
// of the old one no longer reach stateChanged. The state restarts at 0, hence isConnected is false
// until news of the new connection arrives.
void NetworkManagerDialLink::watchActive(const QString &path)
{
    if (!m_active.isEmpty())
        m_bus.disconnect(str(service), m_active, str(activeInterface), QStringLiteral("StateChanged"), this,
                         SLOT(stateChanged(uint, uint)));
    m_active = path;
    m_state = 0;
    m_bus.connect(str(service), m_active, str(activeInterface), QStringLiteral("StateChanged"), this,
                  SLOT(stateChanged(uint, uint)));
}

// Reads the State property of the active connection into m_state. then runs in any case, even when
// the reply is an error, and m_state keeps its old value in that case.
void NetworkManagerDialLink::askState(std::function<void()> then)
{
    m_stateAsked = true;
    call(m_active, propertiesInterface, "Get", {str(activeInterface), QStringLiteral("State")},
         [this, asked = m_active, then = std::move(then)](QDBusPendingCallWatcher &w) {
             m_stateAsked = false;
             const QDBusMessage reply = w.reply();
             // If another connection was dialled while this question was under way, the answer
             // belongs to the old path and must not overwrite the new state.
             if (reply.type() == QDBusMessage::ReplyMessage && asked == m_active) {
                 QVariant value = reply.arguments().value(0);
                 // Properties.Get wraps its value in a D-Bus variant, which has to be opened
                 // before toUInt can read the number.
                 if (value.canConvert<QDBusVariant>())
                     value = value.value<QDBusVariant>().variant();
                 m_state = value.toUInt();
             }
             if (then)
                 then();
         });
}

// Does not wait for the bus, so it can lag behind: if the state has changed unheard, this call
// still gives the old answer and a later one the new. m_stateAsked keeps frequent polling from
// piling up requests.
bool NetworkManagerDialLink::isConnected()
{
    if (m_active.isEmpty())
        return false;
    // The answer comes from the state last heard; a fresh one is asked for the next question.
    if (!m_stateAsked)
        askState({});
    return m_state == activatedState;
}

// done gets true when NetworkManager accepted the request, and false when it failed or nothing was
// ever dialled. m_active is kept, so the state changes that follow the hang-up are still heard.
void NetworkManagerDialLink::startHangUp(Done done)
{
    if (m_active.isEmpty()) {
        if (done)
            done(false);
        return;
    }
    call(str(managerPath), managerInterface, "DeactivateConnection", {QVariant::fromValue(QDBusObjectPath(m_active))},
         [done = std::move(done)](QDBusPendingCallWatcher &w) {
             if (done)
                 done(!w.isError());
         });
}

// Connected by its text signature in watchActive, so its name and parameter types have to match
// the SLOT strings there.
void NetworkManagerDialLink::stateChanged(uint state, uint reason)
{
    m_state = state;
    if (onStatus)
        onStatus(statusText(state, reason));
}

} // namespace kadrel
