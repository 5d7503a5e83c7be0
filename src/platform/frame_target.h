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
    // A picture that paint() will soon be asked for with these area, fill and image top (the image's
    // left edge changes from frame to frame): a target that keeps pictures ready may make it ready now,
    // between frames, rather than in the frame that first shows it.
    virtual void stage(const QRect &area, const QImage &image, int imageTop, QRgb fill)
    {
        Q_UNUSED(area);
        Q_UNUSED(image);
        Q_UNUSED(imageTop);
        Q_UNUSED(fill);
    }
};

} // namespace kadrel
