/*
 * Works out a line's look, pause and stop from the fields and its tariff, starting from what the
 * line before left in force. A field that fails to convert in the look, pause or style steps is
 * recorded as a fault in the plan instead of being thrown. The small functions below hold the
 * arithmetic of texts, pauses and stops.
 */
#include "line_plan.h"

#include "common/error.h"
#include "line_renderer.h"
#include "settings/fields.h"
#include "settings/keys.h"
#include "tariff.h"

#include <algorithm>

namespace kadrel {

LinePlan LinePlan::of(const Fields &fields, const LineInput &line)
{
    LinePlan plan;
    plan.font = line.before.font;
    plan.colour = line.before.colour;
    plan.delayMs = line.before.delayMs;
    plan.strip.text = line.text;
    plan.strip.heightPx = LineRenderer::lineHeight(line.before.font);
    plan.strip.key = line.key;

    const TariffEffects effects = tariff::effectsOf(tariff::numberOf(line.tariff));
    // With a colour and a slow-down tariff and a bad temporary pause, the new colour stays, while
    // font and delay remain those of the line before.
    try {
        // The tariff's own effects first, then the base for what it does not change: a step that fails
        // leaves the steps after it undone.
        if (effects.colour)
            plan.colour = LineLook::colour(fields, effects);
        if (effects.slowDown)
            plan.delayMs = std::max(0, fields.number(key::TemporaryPauseMs));
        if (effects.font)
            plan.font = LineLook::font(fields, effects);
        if (!effects.colour)
            plan.colour = LineLook::colour(fields, effects);
        if (!effects.font)
            plan.font = LineLook::font(fields, effects);
        if (!effects.slowDown)
            plan.delayMs = fields.number(key::TickerPauseMs);
    } catch (const Error &e) {
        plan.tariffFault = e.text();
    }

    qint64 offsetPx = 0;
    try {
        plan.strip.style = LineLook::style(fields, plan.font, plan.colour, line.outline);
        if (effects.stop) {
            const qsizetype marker = line.text.indexOf(fields.text(key::StopMarker));
            // A marker that is not found gives -1, which counts as the line's start.
            offsetPx = LineRenderer::prefixWidth(line.text, std::max<qsizetype>(0, marker), plan.strip.style);
        }
    } catch (const Error &e) {
        plan.drawingFault = e.text();
    }
    if (effects.stop)
        plan.stop = LineStop{offsetPx, stopMarginPx(fields, line.windowWidthPx, offsetPx), stopHoldUsIfValid(fields)};
    return plan;
}

QString LinePlan::textOf(const QString &blockLine)
{
    // The space is added before the cut, so "3Hi" gives "Hi " and an empty line gives an empty
    // text.
    return (blockLine + u' ').mid(1);
}

QString LinePlan::cut(const QString &text)
{
    if (text.size() <= maxShownChars)
        return text;
    return text.left(text.at(maxShownChars - 1).isHighSurrogate() ? maxShownChars - 1 : maxShownChars);
}

qint64 LinePlan::pauseUs(int delayMs, PauseTiming timing)
{
    const qint64 us = qint64(std::max(1, delayMs)) * 1000;
    if (timing == PauseTiming::Exact)
        return us;
    // 20 ms is 20000 µs, which rounds up to two ticks, 31250 µs.
    return (us + timerTickUs - 1) / timerTickUs * timerTickUs;
}

qint64 LinePlan::stopMarginPx(const Fields &fields, int windowWidthPx, qint64 offsetPx)
{
    // In an 800 px window a marker 300 px into the line starts at 1100; with the stop point at 500
    // it travels 600 px.
    return qint64(windowWidthPx) + offsetPx - fields.number(key::StopPointPx);
}

qint64 LinePlan::stopHoldUs(const Fields &fields)
{
    return qint64(std::max(0, fields.integer(key::StopHoldMs))) * 1000;
}

std::optional<qint64> LinePlan::stopHoldUsIfValid(const Fields &fields)
{
    if (!fields.integerIfValid(key::StopHoldMs))
        return std::nullopt;
    return stopHoldUs(fields);
}

} // namespace kadrel
