#pragma once

// What the control panel drives in the running string. PanelEngineTicker
// implements it over the ticker engine; tests use a recorder.

#include <QString>

#include <functional>

namespace kadrel {

class PanelTicker {
public:
    virtual ~PanelTicker() = default;

    // Shown once in place of the line due next; the due line follows it.
    virtual void pushManualPhrase(const QString &phrase) = 0;
    virtual void stopTicker() = 0;     // StopTicker
    virtual void continueTicker() = 0; // ContinueTicker
    // RestartTicker: a cleared strip, placed anew, a new loop from the block's
    // first line; afterPlacing runs once the windows are placed, before the
    // new loop starts. Throws what the placing throws.
    virtual void restartTicker(const std::function<void()> &afterPlacing) = 0;
    virtual bool isRunning() const = 0; // the ticker running flag
    virtual void setRunning(bool running) = 0;

    // For the status report.
    virtual int linePosition() const = 0;
    virtual int passCounter() const = 0;
    virtual bool isManualPhrasePending() const = 0;
};

} // namespace kadrel
