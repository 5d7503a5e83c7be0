#pragma once

// The running string's motion loop: iterations timed on the Clock. An
// iteration is the owner's step (a new line when the last one has left, the
// short-stop check) and then a move of the strip followed by a pause; a step
// that halts the string holds it instead, and the move comes when the hold
// is over, without another step. The running flag is checked before every
// iteration but a loop's first.
//
// The loop runs its iterations from its own timer "RunStringLoop" and from a
// window's pulls (advanceTo), each of which runs every iteration due by then.
// While pulls come, the timer only stands in for them when they stop
// (fallbackTimerUs). A stall of the thread longer than the catch-up limit is
// not made up: the string resumes from where it stood.
//
// A step may end the loop or start a new one; the loop that ran stops there.

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace kadrel {

class Clock;
class Timer;

class MotionLoop {
public:
    static constexpr qint64 maxCatchUpUs = 250000; // a longer stall is not made up: the string stood still
    // With frames drawn off the UI thread the string did not stand still: a stall up to this is made up.
    static constexpr qint64 maxCatchUpBehindFramesUs = 10000000;
    // While a window pulls, the pulls run the iterations; the timer only stands in when they stop coming.
    static constexpr qint64 framePullWindowUs = 100000;
    static constexpr qint64 fallbackTimerUs = 50000;

    // What an iteration does; every function is called on the loop's thread.
    struct Steps {
        std::function<bool()> keepsRunning;             // the running flag
        std::function<std::optional<qint64>()> iterate; // the step; a value: the string holds that long
        std::function<void()> move;                     // the strip one step on
        std::function<qint64()> pauseUs;                // the pause after a move
        std::function<void()> end;                      // the running flag was found cleared
        // After a run that moved the string (or skipped a stall); goesOn: the loop that ran is still the one.
        std::function<void(bool goesOn)> moved;
    };

    MotionLoop(Clock &clock, Steps steps);
    ~MotionLoop();
    MotionLoop(const MotionLoop &) = delete;
    MotionLoop &operator=(const MotionLoop &) = delete;

    // A new loop, its first iteration due now (it takes over from a running one). False when none ran before.
    bool start();
    // No iteration after this one. False when no loop ran.
    bool stop();
    // Runs every iteration due by nowUs.
    void runDue(qint64 nowUs);
    // A window's pull for a frame at that moment: the iterations due by then. The next pull comes
    // about pullPeriodUs later (0: at the next frame).
    void advanceTo(qint64 nowUs, qint64 pullPeriodUs = 0);
    // The window pulls no more (it was hidden): the loop's own timer runs the next iteration when due.
    void endPulls();

    bool isActive() const { return m_active; }
    // Changes with every start and stop: a step can tell whether its loop still runs.
    quint64 generation() const { return m_generation; }
    // The string holds after a halting step.
    bool isHolding() const { return m_holding; }
    qint64 dueUs() const { return m_dueUs; }           // the next iteration, or the move that ends a hold
    qint64 lastMoveUs() const { return m_lastMoveUs; } // the last move, or the loop's start
    void setMaxCatchUpUs(qint64 us) { m_maxCatchUpUs = us; }

private:
    void armTimer();

    Clock &m_clock;
    const Steps m_steps;
    std::unique_ptr<Timer> m_timer;
    bool m_active = false;
    quint64 m_generation = 0;
    bool m_holding = false;
    bool m_checkRunning = false;
    qint64 m_dueUs = 0;
    qint64 m_lastMoveUs = 0;
    qint64 m_lastPullUs = -1;  // when a window last asked for a frame
    qint64 m_pullPeriodUs = 0; // how long after it the next pull comes, beyond the next frame
    qint64 m_timerDueUs = -1;  // when the timer is armed to fire
    qint64 m_maxCatchUpUs = maxCatchUpUs;
};

} // namespace kadrel
