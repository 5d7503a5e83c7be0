/*
 * Keeps a single plan line in a text file; a missing file and one without lines both read as an
 * empty text, so callers cannot tell them apart.
 */
#include "state_file.h"

#include "common/text_file.h"
#include "dispatcher_texts.h"

#include <QFileInfo>

namespace kadrel {

StateFile::StateFile(const QString &programFolder) : m_path(programFolder + text::StateFileName) {}

QString StateFile::read() const
{
    if (!QFileInfo::exists(m_path))
        return {};
    const QStringList lines = textfile::readLines(m_path, textfile::settingsFileMaxBytes);
    return lines.isEmpty() ? QString() : lines.first();
}

void StateFile::write(const QString &line) const
{
    textfile::writeLines(m_path, {line});
}

} // namespace kadrel
