#pragma once

#include "panel/panel_ticker.h"

namespace kadrel {

class TickerEngine;

// The control panel's view of the running string, over the ticker engine.
class PanelEngineTicker : public PanelTicker {
public:
    explicit PanelEngineTicker(TickerEngine &engine) : m_engine(engine) {}

    void pushManualPhrase(const QString &phrase) override;
    void stopTicker() override;
    void continueTicker() override;
    void restartTicker(const std::function<void()> &afterPlacing) override;
    bool isRunning() const override;
    void setRunning(bool running) override;
    int linePosition() const override;
    int passCounter() const override;
    bool isManualPhrasePending() const override;

private:
    TickerEngine &m_engine;
};

} // namespace kadrel
