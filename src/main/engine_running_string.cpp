/*
 * Passes the dispatcher's calls on to the ticker engine, except that the clock refresh goes to the
 * clock routine and raising the window to the ticker window; it keeps no state of its own.
 */
#include "engine_running_string.h"

#include "ticker/clock_routine.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_window.h"

namespace kadrel {

void EngineRunningString::loadStringFile(const QString &path)
{
    m_engine.LoadStrFile(path);
}

void EngineRunningString::placeTicker()
{
    m_engine.PlaceTicker();
}

void EngineRunningString::startTicker()
{
    m_engine.StartTicker();
}

void EngineRunningString::stopTicker()
{
    m_engine.StopTicker();
}

void EngineRunningString::resetSavedLinePosition()
{
    // Positions count from zero, so 0 stands for the first line.
    m_engine.setSavedLinePosition(0);
}

bool EngineRunningString::isRunning() const
{
    return m_engine.isRunning();
}

void EngineRunningString::setRunning(bool running)
{
    m_engine.setRunning(running);
}

void EngineRunningString::refreshClock()
{
    m_clock.setRefreshCounter(59);
}

void EngineRunningString::bringToFront()
{
    m_tickerWindow.bringToFront();
}

} // namespace kadrel
