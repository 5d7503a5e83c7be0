/*
 * Passes each call straight to the ticker engine and hands its answer back unchanged. No check or
 * state is added here, so the order of calls and the valid values are a matter between caller and
 * engine.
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

void PanelEngineTicker::clearTickerStrip()
{
    m_engine.ClearTickerStrip();
}

void PanelEngineTicker::placeTicker()
{
    m_engine.PlaceTicker();
}

void PanelEngineTicker::startTicker()
{
    m_engine.StartTicker();
}

// The position is not checked against the number of lines here.
void PanelEngineTicker::setSavedLinePosition(int position)
{
    m_engine.setSavedLinePosition(position);
}

bool PanelEngineTicker::isRunning() const
{
    return m_engine.isRunning();
}

// Sets the flag through its own engine call, without going through StartTicker() or StopTicker().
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
