/*
 * Puts a plan line on the air by its type letter and takes it off again at its stop time. The
 * string is driven through RunningString, the other kinds through the OutputTable, which receives
 * the display, signal and completion steps as callbacks. Both paths use fillDisplay, which also
 * arms the kind's stop timer; that timer later leads to stopString or stopOutput once the
 * signalling is idle. The caller's done is handed along behind the tone and pin steps, so it can
 * run after start has returned.
 */
#include "start_handlers.h"

#include "settings/keys.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "dispatcher_texts.h"
#include "outputs/output_texts.h"
#include "common/guarded.h"
#include "outputs/output_table.h"
#include "outputs/running_string.h"
#include "plan_date_time.h"
#include "plan_line.h"
#include "signalling.h"
#include "string_slots.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kadrel {

namespace {
Q_LOGGING_CATEGORY(startLog, "kadrel.dispatcher")
}

namespace {

QString durationText(qint64 ms)
{
    // A stop already past shows as 00:00:00. Hours are not wrapped at a day, and part seconds are
    // dropped: 3725900 ms gives 3725 s and so 01:02:05.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

StartHandlers::StartHandlers(const Context &context, Signalling &signalling, OutputTable &outputs,
                             RunningString *runningString, AirNotices notices)
    : m_context(context), m_signalling(signalling), m_outputs(outputs), m_runningString(runningString),
      m_notices(std::move(notices))
{
    for (const OutputKind &kind : outputKinds()) {
        auto timer = std::make_unique<MomentTimer>(m_context.clock, kind.stopTimer, Shot::Single);
        // The callback keeps a reference to the table row, so the rows of outputKinds() must
        // outlive these timers.
        timer->setCallback([this, &kind] {
            // A stop that falls due during a tone waits its turn, so it cannot overtake the rest
            // of a start that is still waiting for that tone.
            m_signalling.whenIdle([this, &kind] {
                guarded(m_context.notifier, [this, &kind] { kind.runningString ? stopString() : stopOutput(kind); });
            });
        });
        m_stopTimers.emplace(kind.letter, std::move(timer));
    }
}

StartHandlers::~StartHandlers() = default;

const MomentTimer &StartHandlers::stopTimer(QChar letter) const
{
    // The letter must belong to a row of outputKinds(); for another one at() throws
    // std::out_of_range.
    return *m_stopTimers.at(letter.unicode());
}

void StartHandlers::disarmAtDispatcherStop()
{
    for (const OutputKind &kind : outputKinds())
        if (kind.disarmedAtStop)
            m_stopTimers.at(kind.letter)->stop();
}

void StartHandlers::followWallClock()
{
    for (auto &[letter, timer] : m_stopTimers)
        timer->followWallClock();
}

void StartHandlers::start(const QString &planLine, const std::function<void()> &done)
{
    const PlanLine line(planLine);
    const OutputKind *kind = findOutputKind(line.typeLetter());
    if (!kind)
        done();
    else if (kind->runningString)
        startString(line, done);
    else
        startOutput(*kind, line, done);
}

// Common steps 1 to 3: slot, start moment, duration and stop time on the
// display, the kind's stop timer armed for the line's stop. Returns the stop.
QDateTime StartHandlers::fillDisplay(const PlanLine &line, Display display)
{
    const bool stringDisplay = display == Display::String;
    Fields &fields = m_context.fields;
    // Read once, so that the start time shown, the year given to the stop and the remaining
    // duration all rest on the same moment.
    const QDateTime now = m_context.clock.now();
    fields.setText(stringDisplay ? key::StringSlot : key::MediaSlot, line.slotText());
    fields.setText(stringDisplay ? key::StringStartedAt : key::MediaStartedAt,
                   now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    if (m_notices.onAir)
        m_notices.onAir(display, line.text());
    const QDateTime stop = line.stop(now.date().year());
    fields.setText(stringDisplay ? key::StringDuration : key::MediaDuration,
                   durationText(millisecondsUntil(now, stop)));
    fields.setText(stringDisplay ? key::StringStopTime : key::MediaStopTime, stop.toString(QStringLiteral("hh:mm:ss")));
    m_stopTimers.at(line.typeLetter().unicode())->armAt(stop);
    return stop;
}

// Order is tone, pin, then the continuation. Without a tone all of it runs before this returns;
// with one, the pin number is read only when the tone has ended. If toneFromFields throws, neither
// the pin nor the continuation is reached.
void StartHandlers::signalThen(bool toneOn, IntKey toneKey, bool pinOn, PinLevel level, std::function<void()> then)
{
    auto afterTone = [this, pinOn, level, then = std::move(then)] {
        if (pinOn)
            m_signalling.setPin(m_context.fields.number(key::SignalPin), level);
        if (then)
            then();
    };
    if (toneOn)
        m_signalling.toneFromFields(toneKey, std::move(afterTone));
    else
        afterTone();
}

void StartHandlers::frontStep()
{
    if (m_runningString && m_runningString->isRunning())
        m_runningString->bringToFront();
}

void StartHandlers::startString(const PlanLine &line, const std::function<void()> &done)
{
    Fields &fields = m_context.fields;
    fillDisplay(line, Display::String);
    if (!m_runningString) {
        m_context.notifier.error(text::OutputNotConnected);
        done();
        return;
    }
    RunningString &string = *m_runningString;
    // A string held by an "sz" line resumes where it stopped; anything else reloads.
    if (!m_outputs.lastStartHeld(line.typeLetter())) {
        string.setRunning(false);
        string.resetSavedLinePosition();
        try {
            const std::optional<TextKey> slot = stringFileSlot(line);
            // Thrown only to reach the handler below, so a line without a usable slot is reported
            // like a file that fails to load. The ticker is started in either case.
            if (!slot)
                throw Error(text::StringFileLoadFailed);
            const QString path = fields.text(*slot);
            // An empty slot is no error: the start string field and the loaded block stay as they
            // are.
            if (!path.isEmpty()) {
                fields.setText(key::StartStringFile, path);
                string.loadStringFile(path);
            }
        } catch (const Error &error) {
            qCWarning(startLog).noquote() << error.text();
            m_context.notifier.message(text::StringFileLoadFailed);
        }
    }
    // Stored only after lastStartHeld was asked, since that question is about the previous start
    // and not this line.
    m_outputs.setHoldCode(line.typeLetter(), line.holdCharacter());
    string.startTicker();
    signalThen(fields.isOn(key::StringStartBeep), key::StartToneHz, fields.isOn(key::StringPortControl), PinLevel::On,
               [this, done] {
                   m_context.fields.setCaption(key::DispatcherStatus, text::Working);
                   done();
               });
}

void StartHandlers::startOutput(const OutputKind &kind, const PlanLine &line, const std::function<void()> &done)
{
    const PlannedStart steps{
        .holdCharacter = line.holdCharacter(),
        .announce =
            [this, &line] {
                fillDisplay(line, Display::Media);
                m_context.fields.setCaption(key::DispatcherStatus, text::Working);
            },
        .signal = clipSignal(kind, Edge::Start),
        .started =
            [this, &kind, done] {
                if (kind.frontStep)
                    frontStep();
                done();
            },
    };
    // On false the completion is reported here; otherwise that is left to the started step, so
    // done must not be called in both places.
    if (!m_outputs.start(kind.letter, OutputStart{line.text(), line.slotText()}, steps))
        done();
}

SequenceStep StartHandlers::clipSignal(const OutputKind &kind, Edge edge)
{
    const bool starting = edge == Edge::Start;
    // Start and stop have separate switches in the row, so a kind can signal at one edge only. An
    // empty step means no signal.
    if (!(starting ? kind.clipSignals : kind.stopSignals))
        return {};
    return [this, starting](std::function<void()> then) {
        // Fields are read when the step runs, not when it is built, so a box changed in between
        // takes effect.
        const Fields &fields = m_context.fields;
        signalThen(fields.isOn(starting ? key::ClipStartBeep : key::ClipStopBeep),
                   starting ? key::StartToneHz : key::StopToneHz, fields.isOn(key::ClipPortControl),
                   starting ? PinLevel::On : PinLevel::Off, std::move(then));
    };
}

void StartHandlers::stopString()
{
    Fields &fields = m_context.fields;
    fields.setText(key::StringSlot, QString());
    fields.setText(key::StringDuration, QString());
    fields.setText(key::StringStopTime, QString());
    // The display is emptied before this check, so it is cleared even when no running string is
    // connected.
    if (!m_runningString)
        return;
    // The ticker stops first; the stop tone follows, and the pin goes off only after the tone.
    m_runningString->stopTicker();
    signalThen(fields.isOn(key::StringStopBeep), key::StopToneHz, fields.isOn(key::StringPortControl), PinLevel::Off,
               {});
}

void StartHandlers::stopOutput(const OutputKind &kind)
{
    Fields &fields = m_context.fields;
    // The hold code of the last start of any kind decides, as it is now.
    const Hold hold = m_outputs.holdAtStop(kind.letter);
    if (kind.clearsDisplay) {
        fields.setText(key::MediaSlot, QString());
        fields.setText(key::MediaDuration, QString());
        fields.setText(key::MediaStopTime, QString());
        fields.setText(key::MediaStartedAt, QString());
        if (m_notices.offAir)
            m_notices.offAir(Display::Media);
    }
    m_outputs.stop(kind.letter, hold, clipSignal(kind, Edge::Stop));
}

} // namespace kadrel
