#pragma once

// kadrelctl settings while a copy of the program runs in the folder of the
// settings file: that copy holds the settings and writes them at exit, so a
// change is handed to it rather than written under it, and what it holds
// beyond the file is reported.

#include "settings/fields.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace kadrelctl {

// Whether a running copy of this user has its program folder where the settings file is.
bool runningCopyHolds(const QString &settingsPath);

enum class HandOver {
    Done,    // the running copy took the value and wrote its settings
    Refused, // it refused the value; err says why
    Gone,    // no running copy answered: the file is the one to edit
};
HandOver handOverSet(const QString &key, const QString &value, QTextStream &err);

// After get/dump: one line on err when the running copy holds values that
// differ from the file's (fileFields: the file as read) among the keys given
// (all settings when empty).
void reportNewerValues(const QString &settingsPath, const kadrel::Fields &fileFields, const QStringList &keys,
                       QTextStream &err);

} // namespace kadrelctl
