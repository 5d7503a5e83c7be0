#pragma once

#include <QString>

namespace kadrel::text {

inline const QString OutputNotConnected = QStringLiteral("Вывод этого типа не подключен");
inline const QString ClipFormatIncomplete =
    QStringLiteral("Структура загруженного файла имеет не полный (возможно устаревший или новый) формат");

} // namespace kadrel::text
