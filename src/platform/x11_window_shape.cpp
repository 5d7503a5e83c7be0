#include "x11_window_shape.h"

#include "common/colour.h"
#include "x11_shm_painter.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(shapeLog, "kadrel.platform.shape")

// Region coordinates are 16-bit: a stretch never reaches past them.
constexpr int maxStretchPx = 16384;
// How far ahead of the window a region reaches: a new one every second or so at common speeds.
constexpr int aheadPx = 512;

} // namespace

std::unique_ptr<X11WindowShape> X11WindowShape::create(xcb_connection_t *connection, quintptr windowId)
{
    if (!connection || windowId == 0)
        return nullptr;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!extension || !extension->present)
        return nullptr;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_window_t(windowId)), nullptr);
    if (!geometry)
        return nullptr;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    // Never mapped: it only holds a region. Override-redirect, so no window manager takes it for a client.
    const xcb_window_t stencil = xcb_generate_id(connection);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, stencil, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    return std::unique_ptr<X11WindowShape>(new X11WindowShape(connection, windowId, stencil));
}

X11WindowShape::X11WindowShape(xcb_connection_t *connection, quintptr window, quint32 stencil)
    : m_connection(connection), m_window(window), m_stencil(stencil), m_shaped{xcb_window_t(window)}
{
}

X11WindowShape::~X11WindowShape()
{
    // The window first, so no frame stands without the window in it.
    for (const xcb_window_t shaped : m_shaped)
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, shaped, 0, 0, XCB_NONE);
    xcb_destroy_window(m_connection, m_stencil);
    // Handled before the connection may close: a server that sees a client go may drop what it had not read.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::vector<xcb_rectangle_t> X11WindowShape::letterRectangles(const QImage &strip, int from, int to, QRgb key)
{
    std::vector<xcb_rectangle_t> rectangles;
    from = std::max(0, from);
    to = std::min(strip.width(), to);
    if (strip.isNull() || from >= to)
        return rectangles;
    // Each row's runs; a row whose runs are those of the row above makes that band a row taller.
    std::vector<std::pair<int, int>> band, row;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (const auto &[x, width] : band)
            rectangles.push_back({int16_t(x - from), int16_t(bandTop), uint16_t(width), uint16_t(bottom - bandTop)});
    };
    const QImage rgb = strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32
                           ? strip
                           : strip.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        row.clear();
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = from; x < to;) {
            // The key itself is most of a strip: it is passed over at once.
            const auto letter = [&](int at) {
                const QRgb pixel = pixels[at] | 0xFF000000u;
                return pixel != (key | 0xFF000000u) && colourKeyAlpha(pixel, key) > 127;
            };
            if (!letter(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < to && letter(x))
                ++x;
            row.emplace_back(start, x - start);
        }
        if (row != band) {
            closeBand(y);
            band.swap(row);
            bandTop = y;
        }
    }
    closeBand(rgb.height());
    return rectangles;
}

void X11WindowShape::setEmpty()
{
    if (m_empty)
        return;
    // The top-most first: no frame stands without the window in it.
    for (auto window = m_shaped.rbegin(); window != m_shaped.rend(); ++window)
        xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                             *window, 0, 0, 0, nullptr);
    m_empty = true;
    m_strip = 0;
    m_rectangleCount = 0;
}

void X11WindowShape::place(QPoint stencilAt)
{
    // The top-most cleared first: what the letters leave is repainted while nothing over it has holes (see
    // the header); then the window's shape and its frames', from the window out, so no frame stands
    // without the window in it.
    if (!m_empty)
        xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                             m_shaped.back(), 0, 0, 0, nullptr);
    for (const xcb_window_t window : m_shaped)
        xcb_shape_combine(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, window,
                          int16_t(stencilAt.x()), int16_t(stencilAt.y()), m_stencil);
}

void X11WindowShape::findFrames()
{
    m_shaped.assign(1, xcb_window_t(m_window));
    for (;;) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_shaped.back()), nullptr);
        const xcb_window_t parent = tree && tree->parent != tree->root ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        if (parent == XCB_WINDOW_NONE)
            return;
        const xcb_get_geometry_cookie_t innerCookie = xcb_get_geometry(m_connection, m_shaped.back());
        const xcb_get_geometry_cookie_t outerCookie = xcb_get_geometry(m_connection, parent);
        xcb_get_geometry_reply_t *inner = xcb_get_geometry_reply(m_connection, innerCookie, nullptr);
        xcb_get_geometry_reply_t *outer = xcb_get_geometry_reply(m_connection, outerCookie, nullptr);
        const bool filled = inner && outer && inner->x == 0 && inner->y == 0 && inner->border_width == 0
                            && inner->width == outer->width && inner->height == outer->height;
        std::free(inner);
        std::free(outer);
        // A frame with a border or a title of its own is shaped by its manager alone.
        if (!filled) {
            m_shaped.resize(1);
            return;
        }
        m_shaped.push_back(parent);
    }
}

void X11WindowShape::follow(const QImage &strip, QPoint stripAt, QSize windowSize, QRgb key)
{
    // The strip's columns on the window.
    const int shownFrom = std::max(0, -stripAt.x());
    const int shownTo = std::min(strip.width(), windowSize.width() - stripAt.x());
    if (strip.isNull() || shownFrom >= shownTo || stripAt.y() >= windowSize.height()
        || stripAt.y() + strip.height() <= 0) {
        setEmpty();
        return;
    }
    key |= 0xFF000000u;
    const bool sameRegion = !m_empty && m_strip == strip.cacheKey() && m_key == key && m_windowSize == windowSize
                            && shownFrom >= m_from && shownTo <= m_to;
    if (sameRegion) {
        if (stripAt != m_at)
            place(stripAt + QPoint(m_from, 0));
        m_at = stripAt;
        return;
    }
    // A new stretch: what is on the window and a window's width ahead of it (the strip goes left).
    m_from = shownFrom;
    m_to = std::min({strip.width(), shownFrom + std::max(1, windowSize.width()) + aheadPx, shownFrom + maxStretchPx});
    m_to = std::max(m_to, shownTo);
    const std::vector<xcb_rectangle_t> rectangles = letterRectangles(strip, m_from, m_to, key);
    // Now and then, as a window manager may have put a frame around the window since.
    findFrames();
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, m_stencil,
                         0, 0, uint32_t(rectangles.size()), rectangles.data());
    place(stripAt + QPoint(m_from, 0));
    m_strip = strip.cacheKey();
    m_key = key;
    m_windowSize = windowSize;
    m_at = stripAt;
    m_empty = false;
    m_rectangleCount = int(rectangles.size());
    ++m_builds;
}

std::unique_ptr<FrameTarget> ShapedFrameTarget::wrap(std::unique_ptr<X11ShmPainter> painter)
{
    if (!painter)
        return nullptr;
    std::unique_ptr<X11WindowShape> shape = X11WindowShape::create(painter->connection(), painter->windowId());
    if (!shape) {
        qCWarning(shapeLog) << "the X server has no SHAPE extension: the string's window stays opaque";
        return painter;
    }
    static std::once_flag told;
    std::call_once(told, [] {
        qCInfo(shapeLog) << "the see-through string is cut to its letters by an X shape: at every frame the X server "
                            "repaints what the letters leave, several times what an opaque string costs it (more "
                            "where a window manager copies the shape onto its frame); a compositing manager "
                            "(picom, xcompmgr, or the desktop's own) makes the see-through string cheaper";
    });
    return std::unique_ptr<FrameTarget>(new ShapedFrameTarget(std::move(painter), std::move(shape)));
}

ShapedFrameTarget::ShapedFrameTarget(std::unique_ptr<X11ShmPainter> painter, std::unique_ptr<X11WindowShape> shape)
    : m_painter(std::move(painter)), m_shape(std::move(shape))
{
}

ShapedFrameTarget::~ShapedFrameTarget() = default;

bool ShapedFrameTarget::prepare(QSize size)
{
    m_windowSize = size;
    return m_painter->prepare(size);
}

void ShapedFrameTarget::paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill)
{
    // The shape first: where it grows, the picture that follows paints the window's new part.
    m_shape->follow(image, imageAt, m_windowSize.isEmpty() ? QSize(area.right() + 1, area.bottom() + 1) : m_windowSize,
                    fill);
    m_painter->paint(area, image, imageAt, fill);
}

void ShapedFrameTarget::stage(const QRect &area, const QImage &image, int imageTop, QRgb fill)
{
    m_painter->stage(area, image, imageTop, fill);
}

X11ExposeRedirect::X11ExposeRedirect(quintptr windowId, std::function<bool()> toolkitWaits,
                                     std::function<void()> repaint)
    : m_window(windowId), m_toolkitWaits(std::move(toolkitWaits)), m_repaint(std::move(repaint))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ExposeRedirect::~X11ExposeRedirect()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ExposeRedirect::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7F) != XCB_EXPOSE
        || reinterpret_cast<const xcb_expose_event_t *>(event)->window != xcb_window_t(m_window))
        return false;
    m_repaint();
    return !m_toolkitWaits();
}

} // namespace kadrel
