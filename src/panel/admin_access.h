#pragma once

// Administrator access: switches close groups of the main window's setting
// pages at program start; the administrator password opens them again for
// the rest of the run. The password is compared through its stored hash; with
// no password set, every login is refused.

#include <QString>

namespace kadrel {

class AdminAccessPages;
class Fields;
class Notifier;
class ProtectedSettings;

namespace admintext {
inline const QString AccessOpened = QStringLiteral("Доступ к настройкам открыт");
inline const QString WrongPassword = QStringLiteral("Пароль неверен!");
} // namespace admintext

enum class Login { Refused, Opened };

class AdminAccess {
public:
    AdminAccess(const Fields &fields, Notifier &notifier, const ProtectedSettings &secrets, AdminAccessPages &pages)
        : m_fields(fields), m_notifier(notifier), m_secrets(secrets), m_pages(pages)
    {
    }

    // Program start, after the settings are applied: hides the page set of
    // every closing switch that is on.
    void applyClosedAccess();
    // key::AdminLoginButton: the entry of key::AdminPasswordEntry against the
    // stored password. The entry keeps what was typed.
    Login login();

private:
    const Fields &m_fields;
    Notifier &m_notifier;
    const ProtectedSettings &m_secrets;
    AdminAccessPages &m_pages;
};

} // namespace kadrel
