#pragma once

// A see-through window without a compositing manager: the window's X shape
// (the SHAPE extension's bounding region) cut to the pixels of a strip that
// are not of the key colour, so the windows below show between the letters.
//
// The region is built from the strip's pixels once for a stretch of it (the
// part on the window and a window's width ahead) and kept as the shape of a
// stencil, a window that is never mapped; each frame clears the window's
// shape and copies the stencil's onto it at the strip's new place. The server
// repaints what the letters left (the desktop's background, or an expose for
// a window below) while the window covers nothing there: one fill per
// rectangle. A shape moved in one step leaves the window's holes in the clip
// of what lies below, and the server's unaccelerated fill (Xvfb, a frame
// buffer without acceleration) clips every rectangle it repaints against
// every hole: a cost that grows with the square of the letters' rectangles,
// some 4 ms of the server a frame on a dense line against 0.6 ms. The region
// is built again only when the strip's part on the window leaves its
// stretch, the strip changes, or the window's size or key does. An
// antialiased edge pixel that is more key than letter is left out, so no
// near-key fringe stands around the letters.
//
// A window manager that puts a frame around the window gives the frame the
// window's shape whenever it changes, in one step, which would bring the cost
// back: a frame that the window fills exactly is shaped here as the window is,
// ahead of the manager, whose copy then changes nothing.
//
// The requests go out on the connection the window's pictures take, so the
// shape and the picture reach the server in step, one after the other.

#include "frame_target.h"

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;
struct xcb_rectangle_t;

namespace kadrel {

class X11ShmPainter;

class X11WindowShape {
public:
    // None when the server has no SHAPE extension.
    static std::unique_ptr<X11WindowShape> create(xcb_connection_t *connection, quintptr windowId);
    // The window's own rectangle again.
    ~X11WindowShape();
    X11WindowShape(const X11WindowShape &) = delete;
    X11WindowShape &operator=(const X11WindowShape &) = delete;

    // The window (of that size) shows only the strip's pixels that are not of the key colour, with the
    // strip's top left corner at stripAt; a null strip: nothing at all. Sent, not flushed.
    void follow(const QImage &strip, QPoint stripAt, QSize windowSize, QRgb key);

    // Rectangles of the region set last, and how often a region was built (benchmarks).
    int rectangles() const { return m_rectangleCount; }
    quint64 builds() const { return m_builds; }

    // The rectangles (rows banded from top to bottom; x 0 is column from, so a strip wider than the
    // region's 16-bit coordinates can be cut) of the strip's pixels in columns from..to-1 that are more
    // than half not key.
    static std::vector<xcb_rectangle_t> letterRectangles(const QImage &strip, int from, int to, QRgb key);

private:
    X11WindowShape(xcb_connection_t *connection, quintptr window, quint32 stencil);
    void setEmpty();
    // The window's shape: the stencil's, its left edge (the stretch's first column) at that window x.
    void place(QPoint stencilAt);
    // The window and the frames around it that it fills exactly, into m_shaped.
    void findFrames();

    xcb_connection_t *m_connection;
    quintptr m_window;
    quint32 m_stencil;             // an unmapped window whose shape is the stretch's region, its first column at x 0
    std::vector<quint32> m_shaped; // the window, then the frames it fills exactly, innermost first
    qint64 m_strip = 0;            // cacheKey of the strip the region was built from; 0: none (empty or unset)
    QRgb m_key = 0;
    QSize m_windowSize;
    int m_from = 0; // the strip's columns in the region
    int m_to = 0;
    QPoint m_at; // where the strip's top left corner stands for the region as it is now
    bool m_empty = false;
    int m_rectangleCount = 0;
    quint64 m_builds = 0;
};

// The window's pictures through shared memory, its shape following the letters: the colour key is the
// background every picture is filled with.
class ShapedFrameTarget : public FrameTarget {
public:
    // The painter alone (the window keeps its rectangle) when the server has no SHAPE extension.
    static std::unique_ptr<FrameTarget> wrap(std::unique_ptr<X11ShmPainter> painter);
    ~ShapedFrameTarget() override;

    bool prepare(QSize size) override;
    void paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill) override;
    void stage(const QRect &area, const QImage &image, int imageTop, QRgb fill) override;

private:
    ShapedFrameTarget(std::unique_ptr<X11ShmPainter> painter, std::unique_ptr<X11WindowShape> shape);

    std::unique_ptr<X11ShmPainter> m_painter;
    std::unique_ptr<X11WindowShape> m_shape; // before the painter lets its connection go
    QSize m_windowSize;
};

// While a shape that moves with every frame cuts the window, each move uncovers a part of the window,
// and the server sends the toolkit an expose for it, which the toolkit would answer by putting back what
// its own buffer holds (a picture frames old) over the frame just sent. Installed on the application,
// this takes the window's exposes from the toolkit and tells whoever sends the frames to send the
// whole window again; an expose while the toolkit does not count the window as exposed yet (a window
// being shown) still goes to the toolkit, which must see it, and is told as well.
class X11ExposeRedirect : public QAbstractNativeEventFilter {
public:
    X11ExposeRedirect(quintptr windowId, std::function<bool()> toolkitWaits, std::function<void()> repaint);
    ~X11ExposeRedirect() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    const quintptr m_window;
    const std::function<bool()> m_toolkitWaits;
    const std::function<void()> m_repaint;
};

} // namespace kadrel
