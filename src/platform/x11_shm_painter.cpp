#include "x11_shm_painter.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kadrel {

namespace {

// The window's depth as the server has it; 0 when it cannot tell.
int windowDepth(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const int depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

// Pixels of that depth take 32 bits, least significant byte first, as in a Format_RGB32 image (depth
// 24) or a Format_ARGB32_Premultiplied one (depth 32, the alpha channel of an ARGB visual).
bool rgb32Layout(xcb_connection_t *connection, int depth)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel == 32;
    return false;
}

} // namespace

std::unique_ptr<X11ShmPainter> X11ShmPainter::create(quintptr windowId)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || windowId == 0)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    return connection ? make(connection, Connection::Shared, windowId) : nullptr;
}

std::unique_ptr<X11ShmPainter> X11ShmPainter::connect(const QByteArray &display, quintptr windowId)
{
    if (windowId == 0)
        return nullptr;
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11ShmPainter> painter = make(connection, Connection::Owned, windowId);
    if (!painter)
        xcb_disconnect(connection);
    return painter;
}

std::unique_ptr<X11ShmPainter> X11ShmPainter::make(xcb_connection_t *connection, Connection kind, quintptr windowId)
{
    xcb_shm_query_version_reply_t *version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const bool shm = version != nullptr;
    std::free(version);
    const int depth = shm ? windowDepth(connection, xcb_window_t(windowId)) : 0;
    if ((depth != 24 && depth != 32) || !rgb32Layout(connection, depth))
        return nullptr;
    std::unique_ptr<X11ShmPainter> painter(new X11ShmPainter(connection, kind, windowId, depth));
    // A server on another machine cannot attach our memory: found out here, not at the first frame.
    if (!painter->reserve(painter->m_buffers[0], 4096)) {
        painter->m_kind = Connection::Shared; // the caller lets an owned connection go
        return nullptr;
    }
    return painter;
}

X11ShmPainter::X11ShmPainter(xcb_connection_t *connection, Connection kind, quintptr window, int depth)
    : m_connection(connection), m_kind(kind), m_window(window), m_depth(depth), m_gc(xcb_generate_id(connection))
{
    const uint32_t noExposures = 0;
    xcb_create_gc(m_connection, m_gc, xcb_window_t(m_window), XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

X11ShmPainter::~X11ShmPainter()
{
    for (Buffer &buffer : m_buffers)
        release(buffer);
    for (Strip &strip : m_strips)
        release(strip.memory);
    if (m_mark != 0)
        xcb_discard_reply(m_connection, m_mark);
    xcb_free_gc(m_connection, m_gc);
    xcb_flush(m_connection);
    if (m_kind == Connection::Owned)
        xcb_disconnect(m_connection);
}

bool X11ShmPainter::reserve(Buffer &buffer, qsizetype bytes)
{
    if (buffer.bytes >= bytes)
        return true;
    release(buffer);
    const qsizetype size = (bytes + 65535) / 65536 * 65536;
    buffer.shmId = shmget(IPC_PRIVATE, size_t(size), IPC_CREAT | 0600);
    if (buffer.shmId < 0)
        return false;
    void *address = shmat(buffer.shmId, nullptr, 0);
    // Marked for removal at once: the segment goes when both sides have let it go, even when the
    // program is killed a moment later. Linux still lets the X server attach it.
    shmctl(buffer.shmId, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void *>(-1)) {
        buffer.shmId = -1;
        return false;
    }
    buffer.pixels = static_cast<unsigned char *>(address);
    buffer.segment = xcb_generate_id(m_connection);
    xcb_generic_error_t *error =
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, buffer.segment, buffer.shmId, 0));
    if (error) {
        std::free(error);
        shmdt(buffer.pixels);
        buffer = Buffer();
        return false;
    }
    // Touched once here, so no frame pays for the first use of its pages.
    std::memset(buffer.pixels, 0, size_t(size));
    buffer.bytes = size;
    return true;
}

void X11ShmPainter::release(Buffer &buffer)
{
    if (!buffer.pixels)
        return;
    // The server has read every put from it; its own mapping lasts until it handles the detach.
    waitForReply(buffer.readSequence);
    xcb_shm_detach(m_connection, buffer.segment);
    xcb_flush(m_connection);
    shmdt(buffer.pixels);
    buffer = Buffer();
}

void X11ShmPainter::waitForReply(std::uint32_t &sequence)
{
    if (sequence == 0)
        return;
    // Mostly it is already here: the request went out frames ago.
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    if (xcb_poll_for_reply(m_connection, sequence, &reply, &error) == 0)
        reply = xcb_wait_for_reply(m_connection, sequence, &error);
    std::free(reply);
    std::free(error);
    sequence = 0;
}

bool X11ShmPainter::prepare(QSize size)
{
    Buffer &buffer = m_buffers[size_t(m_next)];
    // The reply to a request sent after the buffer's last put means the server has handled the put.
    waitForReply(buffer.readSequence);
    if (m_putsSinceMark >= putsPerMark)
        waitForReply(m_mark);
    return reserve(buffer, qsizetype(std::max(0, size.width())) * std::max(0, size.height()) * 4);
}

void X11ShmPainter::paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill)
{
    Buffer &buffer = m_buffers[size_t(m_next)];
    const int width = area.width();
    const int height = area.height();
    Q_ASSERT(qsizetype(width) * height * 4 <= buffer.bytes && buffer.readSequence == 0);
    if (area.isEmpty())
        return;
    m_next = 1 - m_next;

    if (Strip *strip = keptStrip(area.size(), image, imageAt.y() - area.y(), fill)) {
        // The window's width of the padded strip where the strip's left edge lies at imageAt; a strip
        // wholly beside the area shows a pad.
        const int srcX = std::clamp(width - (imageAt.x() - area.x()), 0, width + image.width());
        xcb_shm_put_image(m_connection, xcb_window_t(m_window), m_gc, uint16_t(strip->widthPx), uint16_t(height),
                          uint16_t(srcX), 0, uint16_t(width), uint16_t(height), int16_t(area.x()), int16_t(area.y()),
                          uint8_t(m_depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 0, strip->memory.segment, 0);
        strip->sent = true;
        m_lastStrip = int(strip - m_strips.data());
        sendPut(nullptr);
        return;
    }

    // Row by row: the image's part where it lies over the area, the fill around it.
    const QRect onImage = QRect(imageAt, image.size()) & area;
    fill = pixelOf(fill);
    const auto fillRun = [&](quint32 *row, int from, int to) { std::fill(row + from, row + to, quint32(fill)); };
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<quint32 *>(buffer.pixels) + qsizetype(y) * width;
        const int windowY = area.y() + y;
        if (onImage.isEmpty() || windowY < onImage.top() || windowY > onImage.bottom()) {
            fillRun(row, 0, width);
            continue;
        }
        const int from = onImage.left() - area.left();
        const int to = onImage.right() + 1 - area.left();
        fillRun(row, 0, from);
        const auto *source = reinterpret_cast<const quint32 *>(image.constScanLine(windowY - imageAt.y()))
                             + (onImage.left() - imageAt.x());
        std::memcpy(row + from, source, size_t(to - from) * 4);
        fillRun(row, to, width);
    }
    xcb_shm_put_image(m_connection, xcb_window_t(m_window), m_gc, uint16_t(width), uint16_t(height), 0, 0,
                      uint16_t(width), uint16_t(height), int16_t(area.x()), int16_t(area.y()), uint8_t(m_depth),
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, buffer.segment, 0);
    sendPut(&buffer);
}

void X11ShmPainter::sendPut(Buffer *frame)
{
    if (frame) {
        frame->readSequence = xcb_get_input_focus(m_connection).sequence;
    } else if (m_mark == 0) {
        m_mark = xcb_get_input_focus(m_connection).sequence;
        m_putsSinceMark = 0;
    } else {
        ++m_putsSinceMark;
    }
    xcb_flush(m_connection);
    // An own connection asks for no events: what comes is an error (the window went while a frame was
    // on its way), and nothing else reads them. They came in with the replies the frames wait for: the
    // queue is emptied without a read of its own.
    if (m_kind == Connection::Owned)
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection))
            std::free(event);
}

void X11ShmPainter::stage(const QRect &area, const QImage &image, int imageTop, QRgb fill)
{
    if (!area.isEmpty())
        keptStrip(area.size(), image, imageTop - area.y(), fill);
}

void X11ShmPainter::waitUntilAllRead()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

X11ShmPainter::Strip *X11ShmPainter::keptStrip(const QSize &area, const QImage &image, int imageTop, QRgb fill)
{
    // A put's source is at most 65535 pixels wide.
    const qint64 widthPx = 2 * qint64(area.width()) + image.width();
    if (image.isNull() || image.depth() != 32 || widthPx > 65535 || area.height() > 65535)
        return nullptr;
    fill = pixelOf(fill);
    for (Strip &strip : m_strips)
        if (strip.image == image.cacheKey() && strip.area == area && strip.imageTop == imageTop && strip.fill == fill)
            return &strip;
    // Never the one the last frame came from: it may be on its way still, and shows the strip on screen.
    const int slot = m_lastStrip == 0 ? 1 : 0;
    Strip &strip = m_strips[size_t(slot)];
    if (strip.sent)
        waitUntilAllRead();
    strip.sent = false;
    strip.image = 0;
    if (!reserve(strip.memory, widthPx * area.height() * 4))
        return nullptr;
    const int pad = area.width();
    for (int y = 0; y < area.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(strip.memory.pixels) + qsizetype(y) * widthPx;
        const int imageY = y - imageTop;
        if (imageY < 0 || imageY >= image.height()) {
            std::fill(row, row + widthPx, quint32(fill));
            continue;
        }
        std::fill(row, row + pad, quint32(fill));
        std::memcpy(row + pad, image.constScanLine(imageY), size_t(image.width()) * 4);
        std::fill(row + pad + image.width(), row + widthPx, quint32(fill));
    }
    strip.image = image.cacheKey();
    strip.area = area;
    strip.imageTop = imageTop;
    strip.fill = fill;
    strip.widthPx = int(widthPx);
    return &strip;
}

} // namespace kadrel
