/*
 * Translates the tariff text of a line into effects and captions. A line goes through corrected(),
 * then numberOf(), then effectsOf(), and each step accepts whatever the one before can return. The
 * stop point watch is separate: it compares two settings and tells the operator, without changing
 * either.
 */
#include "tariff.h"

#include "ticker_texts.h"
#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <array>

namespace kadrel::tariff {

namespace {

struct Row {
    TariffEffects effects;
    const char *caption;
};

// The position in the array is the tariff number, so the order of the rows must not change.
// Effects that a row does not name stay false.
const std::array<Row, 10> rows = {{
    {{}, "0 Базовый"},
    {{.stop = true}, "1 Стоп - остановка строки при положении символа в средине экрана"},
    {{.colour = true}, "2 Цвет - изменение цвета для текущего объявления"},
    {{.slowDown = true}, "3 Тормоз - изменение скорости для текущего объявления"},
    {{.font = true}, "4 Шрифт - изменение шрифта для текущего объявления"},
    {{.stop = true, .colour = true}, "5 Стоп/Цвет- сочетание тарифов"},
    {{.stop = true, .font = true}, "6 Стоп/Шрифт- сочетание тарифов"},
    {{.colour = true, .slowDown = true}, "7 Цвет/Тормоз- сочетание тарифов"},
    {{.colour = true, .font = true}, "8 Цвет/Шрифт- сочетание тарифов"},
    {{.slowDown = true, .font = true}, "9 Тормоз/Шрифт- сочетание тарифов"},
}};

} // namespace

TariffEffects effectsOf(int number)
{
    if (number < 0 || number >= int(rows.size()))
        return {};
    return rows[size_t(number)].effects;
}

QString corrected(const QString &line)
{
    QString out = line;
    // Stray characters are replaced, not dropped, so they can change the number: "x3" becomes "03"
    // and still means 3, but "3x" becomes "30", for which effectsOf() returns no effects.
    for (QChar &c : out)
        if (c < u'0' || c > u'9')
            c = u'0';
    return out;
}

int numberOf(const QString &correctedLine)
{
    bool ok = false;
    const int number = correctedLine.toInt(&ok, 10);
    return ok ? number : 0;
}

QString caption(int number)
{
    if (number < 0 || number >= int(rows.size()))
        return {};
    return QString::fromUtf8(rows[size_t(number)].caption);
}

void watchStopPoint(Fields &fields, Notifier &notifier, QObject *context)
{
    // The callback holds both references, so fields and notifier must outlive the watch.
    fields.watch(key::StopPointPx, context, [&fields, &notifier] {
        // A width that is not a number is reported where the width is used.
        const std::optional<int> widthPx = fields.integerIfValid(key::TickerWidthPx);
        // A stop point equal to the width passes: at width 800, 801 is the first value reported.
        if (widthPx && *widthPx < fields.number(key::StopPointPx))
            notifier.message(QString::fromUtf8(text::StopPointBeyondWidth));
    });
}

} // namespace kadrel::tariff
