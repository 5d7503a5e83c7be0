#pragma once

// The running string's fixed texts, as the operator sees them.

namespace kadrel::text {

// The engine's line faults, each shown once per line and cause.
inline constexpr const char *TickerTariffFault = "Ошибка в обработке настроек тарифов!!";
inline constexpr const char *TickerDrawingFault =
    "Ошибка при выводе текста в строку!!Неправильно настроена цветовая палитра экрана или не хватает памяти ОЗУ.";
inline constexpr const char *TickerProtocolFault = "Ошибка при записи протокола строки!!";
inline constexpr const char *TickerShortStopFault = "Ошибка в условии для тарифа \"Кратковременный стоп\"!!";
// The dispatcher's status line while the string runs.
inline constexpr const char *TickerWorking = "Работаем";

inline constexpr const char *StopPointBeyondWidth =
    "Заданное значение смещения точки стопа (см.тарифы строки) больше ширины окна строки";
inline constexpr const char *IconGeometryBad = "Некорректно заданы параметры иконки";
inline constexpr const char *IconPlaceNote = "Если здесь не настраивать, то на экране будет появляться белый квадрат. "
                                             "Можно задать здесь его положение вне зоны проката.";
inline constexpr const char *UnequalLineCounts = "Для обработки тарифов, количество строк должно быть одинаковым";
inline constexpr const char *OutlineLoadWarning =
    "Использование обводки сильно загружает процессор при обработке длинных строчек обьявлений!";

} // namespace kadrel::text
