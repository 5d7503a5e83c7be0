#pragma once

// The help button's notice: where technical support is found.

#include <QString>

namespace kadrel {

class Fields;
class Notifier;

namespace supporttext {
inline const QString Notice = QStringLiteral("Техническая поддержка на сайте ");
// Shown while the settings have no support address of their own.
inline const QString DefaultAddress = QStringLiteral("https://support.kadrel.example");
} // namespace supporttext

// The address from its setting; the built-in default when the setting is
// missing or empty.
QString supportAddress(const Fields &fields);
void showSupportNotice(const Fields &fields, Notifier &notifier); // SCButton5 of the main window

} // namespace kadrel
