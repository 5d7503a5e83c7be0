#pragma once

// Where a frame thread sends its pictures: a window of the display server,
// or, in tests, a recording stand-in. Used by one thread at a time.

#include <QImage>
#include <QRect>

namespace kadrel {

class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    // Makes ready for a picture up to that size; false when it cannot be had.
    virtual bool prepare(QSize size) = 0;
    // area (window coordinates) filled with fill, over it the part of image (Format_RGB32) that lies
    // there when the image's top left corner stands at imageAt; sent.
    virtual void paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill) = 0;
};

} // namespace kadrel
