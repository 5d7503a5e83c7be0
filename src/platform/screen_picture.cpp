/*
 * Captures the X desktop, or a part of it, as PNG bytes. takePng starts a low-priority thread and
 * waits for it; there takePngHere opens its own X connection, copies the pixels band by band into
 * an image, shrinks it if it is too wide and encodes it. Errors thrown on that thread are carried
 * back and thrown again to the caller.
 */
#include "screen_picture.h"

#include "common/error.h"

#include <QBuffer>
#include <QImage>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <exception>
#include <sched.h>
#include <thread>

namespace kadrel::screenpicture {

namespace {

// Limits the size of one reply: 64 rows of a desktop 1920 pixels wide are 491,520 bytes.
constexpr int bandRows = 64;

// Closes the connection on every way out, including the throws. A failed xcb_connect still returns
// an object that must be disconnected.
struct Connection {
    xcb_connection_t *xcb = nullptr;
    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
};

} // namespace

static QByteArray takePngHere(const QRect &area, int maxWidthPx)
{
    Connection connection;
    int screenNumber = 0;
    connection.xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection.xcb))
        throw Error(QStringLiteral("screen picture: no X display to read"));
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.xcb));
    // Steps to the screen the display name selects; rem reaches 0 when there are fewer screens
    // than that.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        throw Error(QStringLiteral("screen picture: the X display has no screen %1").arg(screenNumber));
    const xcb_screen_t *screen = screens.data;
    if (screen->root_depth != 24 && screen->root_depth != 32)
        throw Error(QStringLiteral("screen picture: a desktop of depth %1 is not read").arg(screen->root_depth));

    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // An empty area means the whole desktop. Otherwise it is clipped, since GetImage fails for a
    // rectangle reaching outside the root: 500 by 400 at (-100, 0) becomes 400 by 400 at (0, 0).
    const QRect part = area.isEmpty() ? root : area.intersected(root);
    if (part.isEmpty())
        throw Error(QStringLiteral("screen picture: the outputs lie outside the desktop"));

    QImage picture(part.size(), QImage::Format_RGB32);
    for (int top = 0; top < part.height(); top += bandRows) {
        // The last band may be shorter: 1080 rows make 16 bands of 64 and one of 56.
        const int rows = std::min(bandRows, part.height() - top);
        xcb_generic_error_t *error = nullptr;
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection.xcb,
                                xcb_get_image(connection.xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                              int16_t(part.x()), int16_t(part.y() + top), uint16_t(part.width()),
                                              uint16_t(rows), ~0u),
                                &error),
            &std::free);
        if (!reply) {
            // A broken connection gives neither reply nor error, which is reported as 0.
            const int code = error ? error->error_code : 0;
            std::free(error);
            throw Error(QStringLiteral("screen picture: the X server refused GetImage (error %1)").arg(code));
        }
        const int length = xcb_get_image_data_length(reply.get());
        const qsizetype rowBytes = qsizetype(part.width()) * 4;
        // Also guards the memcpy below against reading past the end of the reply.
        if (length < rowBytes * rows)
            throw Error(QStringLiteral("screen picture: the desktop's pixels are not 32 bits wide"));
        const uint8_t *data = xcb_get_image_data(reply.get());
        // Taken from the reply's length rather than the width, so padding at the end of a row is
        // stepped over.
        const qsizetype stride = length / rows;
        for (int row = 0; row < rows; ++row) {
            auto *line = reinterpret_cast<uint32_t *>(picture.scanLine(top + row));
            std::memcpy(line, data + row * stride, size_t(rowBytes));
            for (int x = 0; x < part.width(); ++x)
                line[x] |= 0xff000000u; // the X server leaves the padding byte 0; RGB32 wants it opaque
        }
    }
    // Only shrinks, keeping the proportions: 3840 by 1080 with a limit of 1920 becomes 1920 by
    // 540.
    if (picture.width() > maxWidthPx)
        picture = picture.scaledToWidth(maxWidthPx, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw Error(QStringLiteral("screen picture: PNG cannot be written"));
    return png;
}

QByteArray takePng(const QRect &area, int maxWidthPx)
{
    // Reading, scaling and encoding the desktop is background work: it runs on
    // a thread of its own that the processor serves only when nothing else
    // wants it, so the string's frame thread never waits for it. (A thread
    // lowered so cannot be raised again without privileges, hence its own.)
    QByteArray png;
    std::exception_ptr failure;
    std::thread reader([&] {
        const sched_param idle{};
        ::sched_setscheduler(0, SCHED_IDLE, &idle); // best effort: at worst it runs as before
        try {
            png = takePngHere(area, maxWidthPx);
        } catch (...) {
            // An exception leaving a thread's function would terminate the program, so it is
            // stored for the caller.
            failure = std::current_exception();
        }
    });
    // png and failure need no lock: the reader writes them, and the caller looks at them only
    // after this join.
    reader.join();
    if (failure)
        std::rethrow_exception(failure);
    return png;
}

} // namespace kadrel::screenpicture
