#pragma once

// What the ticker engine asks of the ticker, icon, clock and panel windows.
// The windows implement it; the engine never touches a widget. The strip
// (the prepared line image) is drawn by a frame thread from the engine's
// motion timeline, or pulled by the ticker window from the engine once per
// frame; it lies 2 px below the window's top edge.

#include "outputs/running_string.h"

#include <QtGlobal>

#include <optional>

namespace kadrel {

enum class ClockWindow { Show, Leave };

class TickerView {
public:
    static constexpr int stripTopPx = 2;

    virtual ~TickerView() = default;

    // The layout of the ticker window TForm4 with its icon and clock windows.
    virtual void PlaceTicker() = 0;
    // The ticker window's current width in pixels (the operator may have resized it).
    virtual int tickerWidthPx() const = 0;
    // Ticker window height := heightPx (LineRenderer::lineHeight).
    virtual void setTickerHeight(int heightPx) = 0;
    // Ticker, icon and clock windows: top := -(own height) - 200; nothing else changes.
    virtual void moveAboveScreen() = 0;
    // Icon window top := key::IconTopPx and show it; with ClockWindow::Show the
    // clock window top := key::ClockTopPx and show it; ticker window top :=
    // key::TickerTopPx and show it.
    virtual void returnToRows(ClockWindow clock) = 0;
    // 0..9 shows that icon; 10 hides the icon window.
    virtual void selectIcon(int number) = 0;
    // Icon window colour := ticker window colour.
    virtual void colourIconLikeTicker() = 0;
    // Makes the clock window visible (a no-op when it is).
    virtual void showClockWindow() = 0;
    // Clock refresh counter := 59, so the clock is redrawn at its next tick.
    virtual void requestClockRedraw() = 0;
    // The control panel: visible, in its normal state, shown.
    virtual void showPanel() = 0;
    // While the string runs: the clock window when key::ClockVisible is on, then
    // the ticker window, raised above an output that has just started.
    virtual void bringToFront() = 0;
    // When the line with that serial number (TickerEngine::lineSerial) was first seen on screen
    // (monotonic µs); none when the view cannot tell.
    virtual std::optional<qint64> lineShownAtUs(quint64 line) const
    {
        Q_UNUSED(line);
        return std::nullopt;
    }
    // The frames that came late over the last hour; none counted when the view cannot tell.
    virtual LateFrameCount lateFramesLastHour() const { return {}; }
};

} // namespace kadrel
