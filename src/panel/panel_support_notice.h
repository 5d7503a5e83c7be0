#pragma once

// The help button's notice: where technical support is found.

#include <QString>

namespace kadrel {

class Fields;
class Notifier;

namespace supporttext {
inline const QString Notice = QStringLiteral("Техническая поддержка на сайте ");
} // namespace supporttext

// The address from its setting.
QString supportAddress(const Fields &fields);
void showSupportNotice(const Fields &fields, Notifier &notifier); // key::HelpButton of the main window

} // namespace kadrel
