#pragma once

// What every fuzz target shares: the input as bytes and as the lines of a
// Windows-1251 file, as the program's file helper would hand them over.

#include "common/text_file.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace kadrel::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QStringList linesOf(const uint8_t *data, size_t size)
{
    return textfile::splitLines(textfile::fromCp1251(bytesOf(data, size)));
}

} // namespace kadrel::fuzz
