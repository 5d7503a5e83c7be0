/*
 * Loads and saves the main window's fields through two files in one folder. Reading and writing
 * build a SettingsFile or LanguageFile over the shared fields for a single call, so a loaded value
 * lands in the fields and is not kept here. What does persist between calls is the set of keys
 * already warned about.
 */
#include "settings_storage.h"

#include "language_file.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>

namespace kadrel {

// The folder must end in a separator, as the paths are plain concatenations; fields and secrets
// are held by reference and must outlive this object.
SettingsStorage::SettingsStorage(Fields &fields, ProtectedSettings &secrets, QString programFolder)
    : m_fields(fields), m_secrets(secrets), m_folder(std::move(programFolder))
{
}

bool SettingsStorage::settingsExist() const
{
    return QFileInfo::exists(settingsPath());
}

SettingsReadResult SettingsStorage::readSettings()
{
    QByteArray bytes;
    try {
        bytes = textfile::readBytes(settingsPath(), textfile::settingsFileMaxBytes);
    } catch (const Error &e) {
        SettingsReadResult missing;
        missing.ok = false;
        missing.error = e.text();
        return missing;
    }
    SettingsFile file(m_fields, m_secrets);
    SettingsReadResult result = file.apply(bytes);
    if (!result.ok) {
        // The lines after the damaged one are not read; keep them for the operator.
        try {
            textfile::writeBytes(backupPath(), bytes);
        } catch (const Error &) {
            // the damaged file itself stays where it is
        }
    }
    return result;
}

void SettingsStorage::readLanguage()
{
    LanguageFile(m_fields).apply(textfile::readLines(languagePath(), textfile::settingsFileMaxBytes));
}

void SettingsStorage::write()
{
    try {
        SettingsFile file(m_fields, m_secrets);
        textfile::writeBytes(settingsPath(), file.encode());
        // Written second, so a failure here leaves the new settings file in place and still
        // reports the common message.
        textfile::writeLines(languagePath(), LanguageFile(m_fields).lines());
    } catch (const Error &) {
        throw Error(QString::fromUtf8(settingsWriteFailedMessage));
    }
}

std::optional<QString> SettingsStorage::storabilityWarning(const QString &key)
{
    // The field keeps what was typed; only the file cannot, and says so once.
    const Kind kind = m_fields.component(key).kind;
    if ((kind != Kind::Edit && kind != Kind::Combo) || SettingsFile::isProtectedKey(key))
        return std::nullopt;
    const QString outside = textfile::firstOutsideCp1251(m_fields.textOf(key));
    if (outside.isEmpty()) {
        // Storable text re-arms the warning: typing → warns, a second → stays silent, and clearing
        // the field lets the next → warn again.
        m_unstorableWarned.remove(key);
        return std::nullopt;
    }
    if (m_unstorableWarned.contains(key))
        return std::nullopt;
    m_unstorableWarned.insert(key);
    return QStringLiteral("В поле %1 есть символ %2, которого нет в кодировке Windows-1251: "
                          "в файле kadrel.cfg на его месте будет «?».")
        .arg(key, textfile::describeCharacter(outside));
}

} // namespace kadrel
