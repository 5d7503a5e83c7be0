#pragma once

// For parsers that read their file themselves: a private folder that lives as
// long as the fuzz run, and the input written as one file in it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace kadrel::fuzz {

// In memory where the system has it: the writers sync every file to the disk.
inline QString folderPath()
{
    static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                          ? QStringLiteral("/dev/shm/kadrel-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/kadrel-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path() + u'/';
}

inline QString writeInput(const QString &name, const QByteArray &bytes)
{
    const QString path = folderPath() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace kadrel::fuzz
