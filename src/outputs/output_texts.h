#pragma once

#include <QString>

namespace kadrel::text {

inline const QString OutputNotConnected = QStringLiteral("Вывод этого типа не подключен");

} // namespace kadrel::text
