#pragma once

#include "ticker/ticker_view.h"

#include <functional>
#include <vector>

namespace kadrel::test {

// Records what the engine asks of the windows.
class FakeTickerView : public TickerView {
public:
    void PlaceTicker() override { ++placeCalls; }
    int tickerWidthPx() const override { return widthPx; }
    void setTickerHeight(int heightPx) override { heights.push_back(heightPx); }
    void moveAboveScreen() override { ++aboveScreenCalls; }
    void returnToRows(ClockWindow clock) override { rows.push_back(clock); }
    void selectIcon(int number) override
    {
        // Stored before the callback runs, so a callback that looks at icons already finds this
        // number at the end.
        icons.push_back(number);
        if (onSelectIcon)
            onSelectIcon(number);
    }
    void colourIconLikeTicker() override { ++iconColourCalls; }
    void showClockWindow() override { ++clockShows; }
    void requestClockRedraw() override { ++clockRedraws; }
    void showPanel() override { ++panelShows; }
    void bringToFront() override { ++frontCalls; }
    std::optional<qint64> lineShownAtUs(quint64 line) const override
    {
        // Calling an empty std::function throws, so without a callback the answer is that the line
        // has not been shown.
        return shownAtUs ? shownAtUs(line) : std::nullopt;
    }

    int widthPx = 400;
    int placeCalls = 0;
    int aboveScreenCalls = 0;
    int iconColourCalls = 0;
    int clockShows = 0;
    int clockRedraws = 0;
    int panelShows = 0;
    int frontCalls = 0;
    std::vector<int> heights;
    std::vector<int> icons;
    std::vector<ClockWindow> rows;
    std::function<void(int)> onSelectIcon;
    std::function<std::optional<qint64>(quint64)> shownAtUs; // when frames first showed a line
};

} // namespace kadrel::test
