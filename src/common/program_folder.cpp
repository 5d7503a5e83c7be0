/*
 * Picks the data folder beside the executable if it is a directory, else the executable's own
 * folder, always as an absolute path.
 */
#include "program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace kadrel {

QString programFolderFor(const QString &executableFolder)
{
    const QDir beside(executableFolder);
    const QFileInfo data(beside.filePath(QString::fromLatin1(programDataFolderName)));
    return (data.isDir() ? data.absoluteFilePath() : beside.absolutePath()) + QLatin1Char('/');
}

} // namespace kadrel
