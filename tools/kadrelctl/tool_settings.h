#pragma once

// The settings of a settings file as a kadrelctl command reads them: the
// program's own reader, with protected values opened by this user's key.

#include "app/protected_settings.h"
#include "app/settings_file.h"
#include "settings/fields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kadrelctl {

// "kadrel.cfg" in the program folder kadrelctl works on.
QString defaultSettingsPath();

class ToolSettings {
public:
    ToolSettings();
    ToolSettings(const ToolSettings &) = delete;
    ToolSettings &operator=(const ToolSettings &) = delete;

    // Applies a settings file's bytes; throws kadrel::Error "line N is damaged: why" at
    // the first unusable line. Returns the warnings of lines read whose protected value
    // could not be opened.
    QStringList apply(const QByteArray &bytes);
    // Reads the file at path and applies it; the error names the path first.
    QStringList load(const QString &path);

    kadrel::Fields fields;
    kadrel::SettingsFile &file() { return m_file; }

private:
    QStringList applyNaming(const QByteArray &bytes, const QString &source);

    kadrel::SecretBox m_box;
    kadrel::ProtectedSettings m_secrets;
    kadrel::SettingsFile m_file;
};

} // namespace kadrelctl
