#pragma once

// Dial-up on NetworkManager over the system D-Bus: the phonebook is NM's
// connection profiles of dial-up kinds (PPPoE, mobile broadband, ADSL),
// dialling activates one, hanging up deactivates it, and the progress texts
// come from the active connection's state changes. Every call to
// NetworkManager is asynchronous with a time limit: a service that does not
// answer costs the caller nothing but a late "no".

#include "dial_link.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

class QDBusPendingCallWatcher;

namespace kadrel {

class NetworkManagerDialLink : public QObject, public DialLink {
    Q_OBJECT
public:
    // How long a call to NetworkManager may take before it counts as failed.
    static constexpr int callTimeoutMs = 5000;

    explicit NetworkManagerDialLink(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    void listEntries(EntriesDone done) override;
    bool isConnected() override;

    // The text for a state of an active connection and its reason.
    static QString statusText(uint state, uint reason);

protected:
    void startDial(const QString &entry, Done done) override;
    void startHangUp(Done done) override;

private slots:
    void stateChanged(uint state, uint reason);

private:
    struct Profile {
        QString path; // the settings object
        QString name; // its id, the entry name
    };
    using ProfilesDone = std::function<void(const QList<Profile> &)>;
    using Reply = std::function<void(QDBusPendingCallWatcher &)>;

    // Sends a method call to NetworkManager; then runs on this thread with
    // the reply, an error or the time-out.
    void call(const QString &path, const char *interface, const char *method, const QVariantList &args, Reply then);
    void dialUpProfiles(ProfilesDone done);
    void watchActive(const QString &path);
    // Asks for the state of the last dialled connection; then runs once it is heard (or not).
    void askState(std::function<void()> then);

    QDBusConnection m_bus;
    QString m_active; // the last dialled connection; kept after a hang-up
    uint m_state = 0; // its state, as last heard
    bool m_stateAsked = false;
};

} // namespace kadrel
