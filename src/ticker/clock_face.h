#pragma once

#include <QImage>
#include <QSize>

namespace kadrel {

// One drawing of the clock window: the caption drawn letter by letter on the
// string's background, sized for the window it fills.
struct ClockFace {
    QImage image;     // windowSize; shown 3 px below the window's top edge
    QSize windowSize; // height: label height + 5; width: letter gap x characters + label width + 20
};

} // namespace kadrel
