/*
 * Finds the default settings file and reads settings bytes into fields through the program's own
 * reader. Loading by path and applying given bytes share one routine, which throws at a damaged
 * line and otherwise returns the warnings.
 */
#include "tool_settings.h"

#include "command.h"

#include "common/error.h"
#include "common/text_file.h"
#include "settings/component_table.h"

namespace kadrelctl {

QString defaultSettingsPath()
{
    return programFolder() + QStringLiteral("kadrel.cfg");
}

// Members are constructed in the order the class declares them, each from earlier ones: the box
// before the secrets, fields and secrets before the file.
ToolSettings::ToolSettings() : fields(kadrel::componentTable()), m_secrets(m_box), m_file(fields, m_secrets) {}

QStringList ToolSettings::apply(const QByteArray &bytes)
{
    return applyNaming(bytes, QString());
}

QStringList ToolSettings::load(const QString &path)
{
    return applyNaming(kadrel::textfile::readBytes(path, kadrel::textfile::settingsFileMaxBytes),
                       path + QStringLiteral(": "));
}

// The source is put before the error text only: empty for bare bytes, "path: " for a file.
QStringList ToolSettings::applyNaming(const QByteArray &bytes, const QString &source)
{
    const kadrel::SettingsReadResult read = m_file.apply(bytes);
    if (!read.ok)
        throw kadrel::Error(source + QStringLiteral("line %1 is damaged: %2").arg(read.failedLine).arg(read.error));
    return read.warnings;
}

} // namespace kadrelctl
