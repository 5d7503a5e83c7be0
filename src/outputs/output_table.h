#pragma once

// The output kinds, one row per plan-line type letter: what the dispatcher
// does around its start and stop, where its window sits and which buttons of
// the control panel start and stop it. Beside the rows, the operations that
// the application registered for each letter; the dispatcher's plan lines and
// the panel's buttons both run those. A letter nobody has registered gets the
// default entry: its start reports that the output is not connected, its stop
// does nothing. A kind with a window of its own takes its rectangle and
// caption from its row. The table also keeps the dispatcher's hold code, so
// that every stop of a kind (the dispatcher's, or an output's own timer)
// decides to hold by the same rule.

#include "output_operations.h"
#include "rectangle_keys.h"

#include <QHash>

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
    ComponentKey stopTimer;   // the dispatcher's stop timer of this kind
    bool clipSignals = false; // start: clip start tone and pin on; stop (clip only): stop tone and pin off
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
// The row of a type letter; null for the running string "s" and for letters that start nothing.
const OutputKind *findOutputKind(QChar letter);

class OutputTable {
public:
    explicit OutputTable(Notifier &notifier);
    ~OutputTable();

    // The table does not own the operations; they must outlive it or be
    // unregistered (registerOutput with nullptr).
    void registerOutput(QChar letter, OutputOperations *operations);
    OutputOperations &operations(QChar letter) const;

    // The hold code: the type letter and hold character of the plan line
    // started last ("kz", "s0"), one value for every kind; empty at program start.
    // Every start of the dispatcher writes it.
    void setHoldCode(QChar letter, QChar holdCharacter);
    QString holdCode() const { return m_holdCode; }
    // The line started last was the letter's own and holds ("sz" for the string).
    bool lastStartHeld(QChar letter) const;
    // How a stop of the kind ends it now: held when the kind holds and lastStartHeld.
    Hold holdAtStop(QChar letter) const;

private:
    class Unconnected;
    std::unique_ptr<Unconnected> m_unconnected;
    QHash<QChar, OutputOperations *> m_entries;
    QString m_holdCode;
};

} // namespace kadrel
