#pragma once

// What the dispatcher's string start and stop need from the running string.
// The application wires it to the ticker engine and its windows.

#include <QString>

namespace kadrel {

class RunningString {
public:
    virtual ~RunningString() = default;
    // LoadStrFile: replaces the string block by the file's content; throws
    // kadrel::Error when the file cannot be loaded.
    virtual void loadStringFile(const QString &path) = 0;
    virtual void placeTicker() = 0;            // PlaceTicker: lay out and show the ticker, icon and clock windows
    virtual void startTicker() = 0;            // StartTicker: run from the saved line position; returns at once
    virtual void stopTicker() = 0;             // StopTicker: windows leave the screen, running flag cleared
    virtual void resetSavedLinePosition() = 0; // the next line shown is the first
    virtual bool isRunning() const = 0;        // the ticker running flag
    virtual void setRunning(bool running) = 0;
    virtual void refreshClock() = 0; // clock refresh counter := 59: redraw at the next tick
    // Front step: show the clock window when the panel's clock box is ticked,
    // then the ticker window, above an output that has just started.
    virtual void bringToFront() = 0;
};

} // namespace kadrel
