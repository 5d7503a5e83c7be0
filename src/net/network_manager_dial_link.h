#pragma once

// Dial-up on NetworkManager over the system D-Bus: the phonebook is NM's
// connection profiles of dial-up kinds (PPPoE, mobile broadband, ADSL),
// dialling activates one, hanging up deactivates it, and the progress texts
// come from the active connection's state changes.

#include "dial_link.h"

#include <QDBusConnection>
#include <QObject>

namespace kadrel {

class NetworkManagerDialLink : public QObject, public DialLink {
    Q_OBJECT
public:
    explicit NetworkManagerDialLink(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    QStringList entries() override;
    bool dial(const QString &entry) override;
    bool isConnected() override;
    bool hangUp() override;

    // The text for a state of an active connection and its reason.
    static QString statusText(uint state, uint reason);

private slots:
    void stateChanged(uint state, uint reason);

private:
    struct Profile {
        QString path; // the settings object
        QString name; // its id, the entry name
    };
    QList<Profile> dialUpProfiles();
    QString connectionPath(const QString &entry);

    QDBusConnection m_bus;
    QString m_active; // the last dialled connection; kept after a hang-up
};

} // namespace kadrel
