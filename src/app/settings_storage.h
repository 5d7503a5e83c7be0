#pragma once

// Reading and writing the two files of the main window in the program folder:
// "kadrel.cfg" and "kadrel_lang.cfg". Both are written whole (temporary file,
// then rename); a settings file whose reading stopped at a damaged line is
// kept as "kadrel.cfg.bak" before the next save replaces it.

#include "settings_file.h"

#include <QSet>
#include <QString>

#include <optional>

namespace kadrel {

class SettingsStorage {
public:
    SettingsStorage(Fields &fields, ProtectedSettings &secrets, QString programFolder);

    QString settingsPath() const { return m_folder + QStringLiteral("kadrel.cfg"); }
    QString languagePath() const { return m_folder + QStringLiteral("kadrel_lang.cfg"); }
    QString backupPath() const { return settingsPath() + QStringLiteral(".bak"); }

    bool settingsExist() const;
    // Applies "kadrel.cfg"; a missing or damaged file gives ok == false.
    SettingsReadResult readSettings();
    // Applies "kadrel_lang.cfg"; throws kadrel::Error when it cannot be read.
    void readLanguage();
    // Exiting's writing step; throws kadrel::Error(settingsWriteFailedMessage).
    void write();

    // After a field changed: the warning that "kadrel.cfg" cannot hold a
    // character of its text as typed (it writes Windows-1251), once until the
    // text is storable again; none for a field the file does not hold as text.
    std::optional<QString> storabilityWarning(const QString &key);

private:
    Fields &m_fields;
    ProtectedSettings &m_secrets;
    QString m_folder;
    QSet<QString> m_unstorableWarned; // fields told once that the file cannot hold their value as typed
};

} // namespace kadrel
