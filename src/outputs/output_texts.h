/*
 * Keeps the operator-facing messages of the outputs as inline constants, so every source file that
 * includes them shares one object per text.
 */
#pragma once

#include <QString>

namespace kadrel::text {

inline const QString OutputNotConnected = QStringLiteral("Вывод этого типа не подключен");
inline const QString ClipFormatIncomplete =
    QStringLiteral("Структура загруженного файла имеет не полный (возможно устаревший или новый) формат");

inline const QString PlayerPathMissing = QStringLiteral("Не задан путь к исполняемому файлу! ");
// The 30 seconds are fixed wording, not taken from a timeout value, so a changed wait must be
// changed here too.
inline const QString PlayerNotAnswering = QStringLiteral("Внешний плеер не ответил за 30 секунд: файл ему не передан");

inline const QString FlashComponentsMissing =
    QStringLiteral("В операционной системе отсутствуют компоненты для воспроизведения данного контента");
inline const QString FlashPlayerMissing =
    QStringLiteral("Для работы с flash нужно установить Adobe flashplayer9_ax, с "
                   "которым ставится ActiveX и затем поверх последняя версия плеера");

} // namespace kadrel::text
