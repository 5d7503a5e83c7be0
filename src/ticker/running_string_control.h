#pragma once

// The running string as the dispatcher, the control panel and the network
// exchange see it (outputs/running_string.h), over the ticker engine, the
// string block, the clock routine and the windows' view. The start itself
// is the engine's one sequence (TickerEngine::StartTicker); nothing here
// lays out or starts the string a second way.

#include "outputs/running_string.h"

namespace kadrel {

class ClockRoutine;
class StringBlock;
class TickerEngine;
class TickerView;

class RunningStringControl : public RunningString, public PanelTicker, public PanelClock, public TickerText {
public:
    RunningStringControl(TickerEngine &engine, StringBlock &block, ClockRoutine &clock, TickerView &view)
        : m_engine(engine), m_block(block), m_clock(clock), m_view(view)
    {
    }

    // ---- RunningString
    void loadStringFile(const QString &path) override;
    void startTicker() override;
    void stopTicker() override;
    void resetSavedLinePosition() override;
    bool isRunning() const override;
    void setRunning(bool running) override;
    void bringToFront() override;

    // ---- PanelTicker (stopTicker, isRunning and setRunning as above)
    void pushManualPhrase(const QString &phrase) override;
    void continueTicker() override;
    void restartTicker(const std::function<void()> &afterPlacing) override;
    int linePosition() const override;
    int passCounter() const override;
    bool isManualPhrasePending() const override;
    LateFrameCount lateFramesLastHour() const override;

    // ---- PanelClock
    void setClockText(const QString &text) override;
    void redrawNow() override;

    // ---- TickerText
    TickerLines lines() const override;
    void replaceLines(const TickerLines &lines) override;

private:
    TickerEngine &m_engine;
    StringBlock &m_block;
    ClockRoutine &m_clock;
    TickerView &m_view;
};

} // namespace kadrel
