/*
 * Remembers what each of the two displays has on air and joins it with live dispatcher and ticker
 * readings into one status snapshot. lineOnAir() and lineOffAir() write the remembered part, and
 * state() only reads it. outputsArea() stands apart: it works from the fields and the ticker area
 * callback afresh on each call.
 */
#include "screen_status_source.h"

#include "common/clock.h"
#include "common/context.h"
#include "dispatcher/plan_line.h"
#include "dispatcher/string_slots.h"
#include "outputs/media_slots.h"
#include "outputs/output_table.h"
#include "panel/panel_dispatcher.h"
#include "outputs/running_string.h"
#include "settings/fields.h"
#include "settings/keys.h"

namespace kadrel {

ScreenStatusSource::ScreenStatusSource(Context &context, const PanelDispatcher &dispatcher, const PanelTicker &ticker,
                                       std::function<QRect()> tickerArea, QObject *parent)
    : QObject(parent), m_context(context), m_dispatcher(dispatcher), m_ticker(ticker),
      m_tickerArea(std::move(tickerArea))
{
}

// Falls back to the line still on the other display. With A on the string and then B on the media
// display, emptying the media display makes A the on-air line again; emptying the string too
// leaves it empty.
void ScreenStatusSource::lineOffAir(Display display)
{
    const bool stringDisplay = display == Display::String;
    (stringDisplay ? m_string : m_media).reset();
    const std::optional<OnAirOutput> &other = stringDisplay ? m_media : m_string;
    m_onAirLine = other ? other->planLine : QString();
}

void ScreenStatusSource::lineOnAir(Display display, const QString &planLine)
{
    const bool stringDisplay = display == Display::String;
    const Fields &fields = m_context.fields;
    const QDateTime now = m_context.clock.now();
    const PlanLine line(planLine);
    OnAirOutput output;
    output.letter = stringDisplay ? QStringLiteral("s") : QString(line.typeLetter());
    output.slot = line.slotText();
    if (stringDisplay) {
        output.file = stringSlotFile(fields, line);
    } else {
        // A failed path lookup costs only the file name: the output is still recorded with its
        // letter, slot and start time.
        try {
            output.file = mediaSlotPath(fields, output.slot);
        } catch (const std::exception &) {
            output.file.clear(); // a slot text that names no slot
        }
    }
    output.since = now;
    output.planLine = line.text();
    (stringDisplay ? m_string : m_media) = output;
    m_onAirLine = line.text();
    try {
        // The year comes from the current clock. A line due at 12:00:00.000 and started at
        // 12:00:01.250 gives 1250; an early start gives a negative number. A blank line or an
        // invalid date keeps the lateness of the line before.
        const QDateTime due = line.start(now.date().year());
        if (due.isValid() && !line.isBlank())
            m_lastLatenessMs = due.msecsTo(now);
    } catch (const std::exception &) {
        // a start date-time that does not convert: nothing to be late against
    }
}

ScreenState ScreenStatusSource::state() const
{
    ScreenState state;
    const Fields &fields = m_context.fields;
    state.dispatcherOn = fields.isOn(key::DispatcherOn);
    state.dispatcherState = m_dispatcher.stateName();
    state.onAirLine = m_onAirLine;
    state.nextStart = m_dispatcher.nextStartLine();
    state.lastStartLatenessMs = m_lastLatenessMs;
    state.stringRunning = m_ticker.isRunning();
    state.stringLine = m_ticker.linePosition();
    state.stringPass = m_ticker.passCounter();
    const LateFrameCount late = m_ticker.lateFramesLastHour();
    state.stringLateFramesLastHour = late.missedRefreshes;
    // The conversion to double comes before the division, so the fraction survives: 16683 becomes
    // 16.683.
    state.stringWorstIntervalMsLastHour = double(late.worstIntervalUs) / 1000.0;
    for (const auto *entry : {&m_string, &m_media})
        if (*entry)
            state.outputs.push_back(**entry);
    return state;
}

QRect ScreenStatusSource::outputsArea() const
{
    const Fields &fields = m_context.fields;
    // Without a callback the area starts as a null rectangle, which united() ignores, so it adds
    // no corner at 0,0.
    QRect area = m_tickerArea ? m_tickerArea() : QRect();
    for (const OutputKind &kind : outputKinds()) {
        const RectangleKeys &keys = kind.rectangle;
        // All four keys are needed to form a rectangle; a kind lacking one adds nothing.
        if (!keys.top || !keys.left || !keys.width || !keys.height)
            continue;
        try {
            const QRect rectangle(fields.integer(keys.left), fields.integer(keys.top), fields.integer(keys.width),
                                  fields.integer(keys.height));
            // A zero or negative size is skipped. Areas of 100x50 at 0,0 and at 200,0 unite to
            // 300x50, the gap between them included.
            if (rectangle.isValid())
                area = area.united(rectangle);
        } catch (const std::exception &) {
            // a field that is not a number places no window
        }
    }
    return area;
}

} // namespace kadrel
