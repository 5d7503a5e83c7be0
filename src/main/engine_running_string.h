#pragma once

// The dispatcher's view of the running string: the ticker engine and its windows.

#include "dispatcher/running_string.h"

class QWidget;

namespace kadrel {

class ClockRoutine;
class Fields;
class TickerEngine;

class EngineRunningString : public RunningString {
public:
    EngineRunningString(TickerEngine &engine, ClockRoutine &clock, Fields &fields, QWidget &tickerWindow,
                        QWidget &clockWindow)
        : m_engine(engine), m_clock(clock), m_fields(fields), m_tickerWindow(tickerWindow), m_clockWindow(clockWindow)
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
    TickerEngine &m_engine;
    ClockRoutine &m_clock;
    Fields &m_fields;
    QWidget &m_tickerWindow;
    QWidget &m_clockWindow;
};

} // namespace kadrel
