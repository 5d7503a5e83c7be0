/*
 * Gathers the engine, the clock routine and the ticker window behind the one interface the
 * dispatcher calls, so the dispatcher needs none of their headers.
 */
#pragma once

// The dispatcher's view of the running string: the ticker engine and its windows.

#include "dispatcher/running_string.h"

namespace kadrel {

class ClockRoutine;
class TickerEngine;
class TickerWindow;

class EngineRunningString : public RunningString {
public:
    EngineRunningString(TickerEngine &engine, ClockRoutine &clock, TickerWindow &tickerWindow)
        : m_engine(engine), m_clock(clock), m_tickerWindow(tickerWindow)
    {
    }

    void loadStringFile(const QString &path) override;
    void placeTicker() override;
    void startTicker() override;
    void stopTicker() override;
    void resetSavedLinePosition() override;
    bool isRunning() const override;
    void setRunning(bool running) override;
    void refreshClock() override;
    void bringToFront() override;

private:
    // References, not owned: all three objects must outlive this one, and they cannot be exchanged
    // after construction.
    TickerEngine &m_engine;
    ClockRoutine &m_clock;
    TickerWindow &m_tickerWindow;
};

} // namespace kadrel
