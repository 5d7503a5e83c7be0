#pragma once

// The start handler and the stop operation of every type letter, with their
// stop timers and the dispatcher page's display fields. The outputs are
// started and stopped through the OutputTable's sequence (RunningString for
// "s"), which also keeps the hold code; the handlers add the display, the
// stop timer and the start and stop signals. What each kind does around its
// start and stop is a row of the table, and a kind's own step before its
// picture (the broadcast's sound) is its operations'.

#include "common/context.h"
#include "moment_timer.h"
#include "outputs/output_table.h"
#include "signalling.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace kadrel {

class PlanLine;
class RunningString;

// The two displays of the dispatcher page: the string's and the other kinds'.
enum class Display { String, Media };

// What goes on the air and off it, for the screen's status: a start handler
// filled a display with its line; a display was emptied (a stop of a kind
// that empties it, the dispatcher's stop).
struct AirNotices {
    std::function<void(Display display, const QString &planLine)> onAir;
    std::function<void(Display display)> offAir;
};

class StartHandlers {
public:
    StartHandlers(const Context &context, Signalling &signalling, OutputTable &outputs, RunningString *runningString,
                  AirNotices notices);
    ~StartHandlers();

    // Starts the line by its type letter. done runs once the handler has
    // finished, which may be after a start tone; it does not run when the
    // handler fails. Returns without calling anything for a line whose letter
    // starts nothing (done still runs). Throws kadrel::Error (an invalid stop
    // date-time, a failed start operation) when the failure is immediate.
    void start(const QString &planLine, const std::function<void()> &done);

    // StopTimerT's part: the stop timers of the kinds whose row says so (the string's and the clip's) are disarmed.
    void disarmAtDispatcherStop();
    void followWallClock();

    const MomentTimer &stopTimer(QChar letter) const;

private:
    void startString(const PlanLine &line, const std::function<void()> &done);
    void startOutput(const OutputKind &kind, const PlanLine &line, const std::function<void()> &done);
    void stopString();
    void stopOutput(const OutputKind &kind);
    enum class Edge { Start, Stop };
    // The clip kinds' tone and pin at a start or stop; none for a kind without them.
    SequenceStep clipSignal(const OutputKind &kind, Edge edge);
    QDateTime fillDisplay(const PlanLine &line, Display display);
    void signalThen(bool toneOn, IntKey toneKey, bool pinOn, PinLevel level, std::function<void()> then);
    void frontStep();

    Context m_context;
    Signalling &m_signalling;
    OutputTable &m_outputs;
    RunningString *m_runningString;
    AirNotices m_notices;
    std::map<char16_t, std::unique_ptr<MomentTimer>> m_stopTimers;
};

} // namespace kadrel
