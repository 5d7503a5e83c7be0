#pragma once

// What the control panel drives in the running string. PanelEngineTicker
// implements it over the ticker engine; tests use a recorder.

#include <QString>

namespace kadrel {

class PanelTicker {
public:
    virtual ~PanelTicker() = default;

    // Shown once in place of the line due next; the due line follows it.
    virtual void pushManualPhrase(const QString &phrase) = 0;
    virtual void stopTicker() = 0;     // StopTicker
    virtual void continueTicker() = 0; // ContinueTicker
    virtual void clearTickerStrip() = 0;
    virtual void placeTicker() = 0;    // PlaceTicker
    virtual void startTicker() = 0;    // StartTicker: a new loop from the saved line position
    virtual void setSavedLinePosition(int position) = 0;
    virtual bool isRunning() const = 0; // the ticker running flag
    virtual void setRunning(bool running) = 0;

    // For the status report.
    virtual int linePosition() const = 0;
    virtual int passCounter() const = 0;
    virtual bool isManualPhrasePending() const = 0;
};

} // namespace kadrel
