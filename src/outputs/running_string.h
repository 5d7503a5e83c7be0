#pragma once

// What the running string offers the subsystems beside it, as the other
// outputs offer OutputOperations: the dispatcher starts and stops it
// (RunningString), the control panel drives it and its clock (PanelTicker,
// PanelClock), the network exchange reads and replaces its lines
// (TickerText). The ticker's RunningStringControl implements all four;
// tests use recorders.

#include <QString>
#include <QStringList>

#include <functional>

namespace kadrel {

// ---- The dispatcher's string start ("s") and stop

class RunningString {
public:
    virtual ~RunningString() = default;
    // LoadStrFile: replaces the string block by the file's content; throws
    // kadrel::Error when the file cannot be loaded.
    virtual void loadStringFile(const QString &path) = 0;
    // StartTicker: running flag, the ticker, icon and clock windows laid out
    // and shown, the clock redrawn at its next tick, a new loop from the saved
    // line position; returns at once. Throws kadrel::Error when the layout
    // cannot be read (the running flag is then cleared).
    virtual void startTicker() = 0;
    virtual void stopTicker() = 0;             // StopTicker: windows leave the screen, running flag cleared
    virtual void resetSavedLinePosition() = 0; // the next line shown is the first
    virtual bool isRunning() const = 0;        // the ticker running flag
    virtual void setRunning(bool running) = 0;
    // Front step: show the clock window when the panel's clock box is ticked,
    // then the ticker window, above an output that has just started.
    virtual void bringToFront() = 0;
};

// The string's frames that came late: more than one and a half refresh
// periods after the frame before them.
struct LateFrameCount {
    qint64 missedRefreshes = 0; // the refreshes that went by without a frame
    qint64 worstIntervalUs = 0; // the longest interval between two frames; 0: no frames
};

// ---- What the control panel drives in the running string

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
    virtual LateFrameCount lateFramesLastHour() const = 0;
};

// What the control panel needs of the clock routine (the clock text and the
// clock window's redraw).
class PanelClock {
public:
    virtual ~PanelClock() = default;
    virtual void setClockText(const QString &text) = 0;
    // A redraw requested, then one run of the clock routine: the clock window
    // shows the new text at once.
    virtual void redrawNow() = 0;
};

// ---- The lines, as the network exchange sees them: the RSS import edits
// them, the FTP upload publishes the text lines.

struct TickerLines {
    QStringList texts;   // key::TextList: icon selector + text
    QStringList indexes; // key::IndexList
    QStringList tariffs; // key::TariffList
};

class TickerText {
public:
    virtual ~TickerText() = default;
    virtual TickerLines lines() const = 0;
    // One step: the ticker sees either the old lines or the new ones.
    virtual void replaceLines(const TickerLines &lines) = 0;
};

} // namespace kadrel
