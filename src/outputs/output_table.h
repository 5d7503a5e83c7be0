#pragma once

// The output kinds, one row per plan-line type letter (the running string's
// "s" too): its stop timer, what the dispatcher does around its start and
// stop, where its window sits and which buttons of the control panel start
// and stop it. Beside the rows, the operations that the application
// registered for each letter, and the one start and stop sequence that runs
// them for the dispatcher's plan lines and the panel's buttons alike. A
// letter nobody has registered gets the default entry: its start reports that
// the output is not connected, its stop does nothing. A kind with a window of
// its own takes its rectangle and caption from its row. The table also keeps
// the dispatcher's hold code, so that every stop of a kind (the dispatcher's,
// or an output's own timer) decides to hold by the same rule.

#include "output_operations.h"
#include "rectangle_keys.h"

#include <QHash>

#include <functional>
#include <memory>
#include <span>

namespace kadrel {

class Notifier;

// The control panel's group and buttons of an output kind; none for a kind the panel does not drive.
struct PanelButtons {
    ComponentKey group;
    ComponentKey start;
    ComponentKey stop;
};

struct OutputKind {
    char16_t letter = 0;
    ComponentKey stopTimer;      // the dispatcher's stop timer of this kind
    bool runningString = false;  // "s": started and stopped through RunningString, on the string display
    bool disarmedAtStop = false; // the dispatcher's stop button disarms the kind's stop timer
    bool clipSignals = false;    // start: clip start tone and pin on; stop (clip only): stop tone and pin off
    bool stopSignals = false;
    bool holds = false;         // the stop holds the output when the hold code is letter + "z" (holdAtStop)
    bool clearsDisplay = false; // the stop empties the media display
    bool frontStep = false;     // the running string is brought back to the front after the start
    bool trimsSlot = false;
    bool ignoresStopErrors = false;
    RectangleKeys rectangle;       // where the kind's window sits; null keys for a kind without one
    const char *caption = nullptr; // the title of the kind's window
    PanelButtons panel;
};

// Every output kind, in the dispatcher's order.
std::span<const OutputKind> outputKinds();
// The row of a type letter; null for letters that start nothing.
const OutputKind *findOutputKind(QChar letter);

// A step of a caller's own inside the sequence: calls its argument once it is
// done, or never when it failed.
using SequenceStep = std::function<void(std::function<void()>)>;

// What the dispatcher adds to the start of a plan line; each may be empty.
struct PlannedStart {
    QChar holdCharacter; // position 22 of the line; the hold code is the letter and this
    // After the kind's prepare, before the hold code: an exception ends the start there.
    std::function<void()> announce;
    SequenceStep signal;           // between the hold code and the kind's beforeStart
    std::function<void()> started; // after the output's start returned
};

class OutputTable {
public:
    explicit OutputTable(Notifier &notifier);
    ~OutputTable();

    // The table does not own the operations; they must outlive it or be
    // unregistered (registerOutput with nullptr).
    void registerOutput(QChar letter, OutputOperations *operations);
    OutputOperations &operations(QChar letter) const;

    // A plan line's start: prepare, the caller's announce, the hold code, its
    // signal, beforeStart, start, its started. The request's slot text is
    // trimmed for a kind that trims it. Returns false when nothing is
    // registered for the letter: its start has reported so, and neither the
    // signal nor started runs. Exceptions of the steps that run before it
    // returns reach the caller.
    bool start(QChar letter, const OutputStart &request, const PlannedStart &steps);
    // The operator's start (no plan line): beforeStart, then start.
    void startByHand(QChar letter);
    // Every stop: beforeStop, the caller's signal, then stop (its errors
    // ignored for a kind that ignores them). The dispatcher passes
    // holdAtStop; the operator unloads.
    void stop(QChar letter, Hold hold, SequenceStep signal = {});

    // The hold code: the type letter and hold character of the plan line
    // started last ("kz", "s0"), one value for every kind; empty at program start.
    // Every start of the dispatcher writes it; the operator's starts leave it.
    void setHoldCode(QChar letter, QChar holdCharacter);
    QString holdCode() const { return m_holdCode; }
    // The line started last was the letter's own and holds ("sz" for the string).
    bool lastStartHeld(QChar letter) const;
    // How a stop of the kind ends it now: held when the kind holds and lastStartHeld.
    Hold holdAtStop(QChar letter) const;

private:
    // The part every start shares, from the signal on.
    void startFromSignal(QChar letter, const OutputStart &request, SequenceStep signal, std::function<void()> started);

    class Unconnected;
    std::unique_ptr<Unconnected> m_unconnected;
    QHash<QChar, OutputOperations *> m_entries;
    QString m_holdCode;
};

} // namespace kadrel
