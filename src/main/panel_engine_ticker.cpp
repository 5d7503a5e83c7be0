/*
 * Forwards the panel's ticker calls to the engine one for one. It keeps no state of its own, so an
 * answer is the engine's at the moment of asking.
 */
#include "panel_engine_ticker.h"

#include "ticker/ticker_engine.h"

namespace kadrel {

void PanelEngineTicker::pushManualPhrase(const QString &phrase)
{
    m_engine.pushManualPhrase(phrase);
}

void PanelEngineTicker::stopTicker()
{
    m_engine.StopTicker();
}

void PanelEngineTicker::continueTicker()
{
    m_engine.ContinueTicker();
}

void PanelEngineTicker::restartTicker(const std::function<void()> &afterPlacing)
{
    // The callback goes through untouched, an empty one included; the engine decides when it runs.
    m_engine.RestartTicker(afterPlacing);
}

bool PanelEngineTicker::isRunning() const
{
    return m_engine.isRunning();
}

void PanelEngineTicker::setRunning(bool running)
{
    m_engine.setRunning(running);
}

int PanelEngineTicker::linePosition() const
{
    return m_engine.linePosition();
}

int PanelEngineTicker::passCounter() const
{
    return m_engine.passCounter();
}

bool PanelEngineTicker::isManualPhrasePending() const
{
    return m_engine.isManualPhrasePending();
}

} // namespace kadrel
