#pragma once

// What the dispatcher and the control panel ask of one output kind (a plan
// line's type letter): start it for a plan line or by hand, and end it, held
// or unloaded. The application registers one implementation per letter in the
// OutputTable, whose start and stop run these operations in one order for
// every caller; the running string ("s") has its own, richer interface
// (RunningString).

#include <QChar>
#include <QString>

#include <functional>

namespace kadrel {

enum class Hold {
    Unload, // the output is closed at its stop
    Keep,   // the output is paused and hidden; the next start of its kind resumes it
};

// A plan line's start; an empty one is the operator's start by hand (the
// control panel's and the main window's start buttons).
struct OutputStart {
    QString planLine; // the line being started (also in the current plan line field)
    QString slotText; // position 20 as text: the slot digit, or empty
};

class OutputOperations {
public:
    virtual ~OutputOperations() = default;
    // False only for the table's default entry.
    virtual bool isConnected() const { return true; }
    // Runs before the line's display fields are filled (the clip kinds set
    // the player choice here). Must not fail.
    virtual void prepare() {}
    // The kind's own step before the start, after the dispatcher's start signal
    // (the broadcast turns the sound off here for a plan line): calls show once
    // it is done, or never when it failed (it reports the failure, and the
    // start ends there).
    virtual void beforeStart(const OutputStart &request, std::function<void()> show)
    {
        (void)request;
        show();
    }
    // Likewise before every stop, the dispatcher's (and its stop signal) and the operator's.
    virtual void beforeStop(std::function<void()> hide) { hide(); }
    // Tells the output to start and returns; throws kadrel::Error with the
    // operator-facing text on failure.
    virtual void start(const OutputStart &request) = 0;
    virtual void stop(Hold hold) = 0;
};

} // namespace kadrel
