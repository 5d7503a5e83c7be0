#pragma once

// The protected values of the settings file: the FTP passwords are sealed
// (recoverable), the administrator password is kept only as a hash. The
// password entry fields never hold the stored hash: the hash lives here.

#include "platform/secret_box.h"

#include <QString>

namespace kadrel {

class ProtectedSettings {
public:
    explicit ProtectedSettings(SecretBox &box) : m_box(box) {}

    SecretBox &box() { return m_box; }

    // What the file holds for the administrator password: a hash, a plain
    // value from an older file, or nothing.
    const QString &storedAdminPassword() const { return m_storedAdmin; }
    void setStoredAdminPassword(const QString &stored) { m_storedAdmin = stored; }
    bool adminPasswordMatches(const QString &entry) const { return password::verify(m_storedAdmin, entry); }

private:
    SecretBox &m_box;
    QString m_storedAdmin;
};

} // namespace kadrel
