#pragma once

#include <QString>

namespace kadrel::text {

inline const QString SlideShowBadSlot = QStringLiteral("Некорректно задан номер файла ");
// The file, then why the office could not show it.
inline const QString SlideShowNotStarted = QStringLiteral("Слайд-шоу не запущено: %1 (%2)");
inline const QString SlideShowOfficeMissing = QStringLiteral("Не найден LibreOffice (soffice): слайд-шоу не запущено");
inline const QString SlideShowOfficeSilent = QStringLiteral("LibreOffice не ответил за %1 с: слайд-шоу закрыто");

} // namespace kadrel::text
