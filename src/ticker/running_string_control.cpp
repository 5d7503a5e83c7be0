/*
 * Passes the calls of four interfaces on to the ticker engine, the string block, the clock routine
 * and the view; it holds only references, so those four objects must outlive it.
 */
#include "running_string_control.h"

#include "clock_routine.h"
#include "string_block.h"
#include "ticker_engine.h"
#include "ticker_view.h"

namespace kadrel {

void RunningStringControl::loadStringFile(const QString &path)
{
    m_engine.LoadStrFile(path);
}

void RunningStringControl::startTicker()
{
    // No callback is handed over here, unlike RunningStringPages::startRunningString(), which
    // passes one that may run dispstart.
    m_engine.StartTicker();
}

void RunningStringControl::stopTicker()
{
    m_engine.StopTicker();
}

void RunningStringControl::resetSavedLinePosition()
{
    m_engine.setSavedLinePosition(0);
}

bool RunningStringControl::isRunning() const
{
    return m_engine.isRunning();
}

void RunningStringControl::setRunning(bool running)
{
    m_engine.setRunning(running);
}

void RunningStringControl::bringToFront()
{
    m_view.bringToFront();
}

void RunningStringControl::pushManualPhrase(const QString &phrase)
{
    m_engine.pushManualPhrase(phrase);
}

void RunningStringControl::continueTicker()
{
    m_engine.ContinueTicker();
}

void RunningStringControl::restartTicker(const std::function<void()> &afterPlacing)
{
    m_engine.RestartTicker(afterPlacing);
}

int RunningStringControl::linePosition() const
{
    return m_engine.linePosition();
}

int RunningStringControl::passCounter() const
{
    return m_engine.passCounter();
}

LateFrameCount RunningStringControl::lateFramesLastHour() const
{
    return m_view.lateFramesLastHour();
}

bool RunningStringControl::isManualPhrasePending() const
{
    return m_engine.isManualPhrasePending();
}

void RunningStringControl::setClockText(const QString &text)
{
    m_clock.setClockText(text);
}

void RunningStringControl::redrawNow()
{
    // The request is made before run(), so that this same run can already act on it.
    m_clock.requestRedraw();
    m_clock.run();
}

TickerLines RunningStringControl::lines() const
{
    const StringBlockContent &content = m_block.content();
    // The braces fill TickerLines by position: texts, indexes, tariffs. replaceLines() relies on
    // the same order, and a new field placed in between would shift the lists.
    return {content.texts, content.indexes, content.tariffs};
}

void RunningStringControl::replaceLines(const TickerLines &lines)
{
    m_block.replace({lines.texts, lines.indexes, lines.tariffs});
}

} // namespace kadrel
