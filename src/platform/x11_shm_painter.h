#pragma once

// Pictures put straight into an X11 window through two shared-memory buffers
// used in turn, beside the toolkit's backing store: while the X server reads
// the one, the next picture is written into the other, so a frame does not
// wait for the server to finish the last one (the toolkit's shm backing store
// makes a round trip before it draws over what it last sent). For windows of
// depth 24 (images in Format_RGB32) and of depth 32, an ARGB visual under a
// compositing manager (images in Format_ARGB32_Premultiplied, the fill
// premultiplied too: 0 is fully transparent), on a local X server with
// MIT-SHM; elsewhere create() gives none and the caller paints through the
// toolkit.
//
// A strip that moves across the window (an image far wider than the window,
// painted at another left edge in each frame) is kept in shared memory of
// its own, padded with the fill a window's width on either side, and each
// frame is one put of the window's width from it at the offset the edge
// gives: nothing is copied per frame, only when a new strip comes (staged
// ahead, between frames, when the caller knows it).
//
// A painter made by connect() has an X connection of its own, so a thread of
// its own can send frames while the toolkit's thread is busy; a painter is
// used by one thread at a time.

#include "frame_target.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace kadrel {

class X11ShmPainter : public FrameTarget {
public:
    // On the toolkit's X connection. None when the application does not run
    // on X11, the server has no MIT-SHM, or the window is neither of depth 24 nor 32.
    static std::unique_ptr<X11ShmPainter> create(quintptr windowId);
    // On a connection of its own to that display (empty: $DISPLAY); none as for create().
    static std::unique_ptr<X11ShmPainter> connect(const QByteArray &display, quintptr windowId);
    ~X11ShmPainter() override;
    X11ShmPainter(const X11ShmPainter &) = delete;
    X11ShmPainter &operator=(const X11ShmPainter &) = delete;

    quintptr windowId() const { return m_window; }
    // The connection the pictures go out on (requests that must keep their order with them).
    xcb_connection_t *connection() const { return m_connection; }
    // Makes the next buffer ready for pictures up to that size (the window's
    // size: a buffer is made once, not each time a larger area comes): waits,
    // if it must, until the server has read what was last sent from it. False
    // when the server refused a buffer.
    bool prepare(QSize size) override;
    // Into the buffer prepare() made ready for area's size: area (window
    // coordinates) filled with fill, over it the part of image (Format_RGB32)
    // that lies there when the image's top left corner stands at imageAt; sent.
    void paint(const QRect &area, const QImage &image, QPoint imageAt, QRgb fill) override;
    void stage(const QRect &area, const QImage &image, int imageTop, QRgb fill) override;

private:
    struct Buffer {
        int shmId = -1;
        std::uint32_t segment = 0;
        unsigned char *pixels = nullptr;
        qsizetype bytes = 0;
        std::uint32_t readSequence = 0; // a request sent after the last put from it, 0 when none
    };
    // A strip padded with the fill, kept for the frames that show it.
    struct Strip {
        Buffer memory;
        qint64 image = 0; // cacheKey of the strip; 0: nothing kept
        QSize area;       // the frames' size; the pads are its width
        int imageTop = 0; // the strip's top within the area
        QRgb fill = 0;
        int widthPx = 0;   // pad, strip, pad
        bool sent = false; // a put from it may still be unread by the server
    };
    enum class Connection { Shared, Owned };
    static std::unique_ptr<X11ShmPainter> make(xcb_connection_t *connection, Connection kind, quintptr windowId);
    X11ShmPainter(xcb_connection_t *connection, Connection kind, quintptr window, int depth);
    // A fill as the window's pixels have it: opaque on a 24-bit window, as given (premultiplied) on a 32-bit one.
    QRgb pixelOf(QRgb fill) const { return m_depth == 24 ? (fill | 0xff000000u) : fill; }
    bool reserve(Buffer &buffer, qsizetype bytes);
    void release(Buffer &buffer);
    // Waits for the reply to that request (0: none), then clears it.
    void waitForReply(std::uint32_t &sequence);
    // The kept strip for these, made when it is not kept yet; none when the strip cannot be kept (too
    // wide for a put, no shared memory).
    Strip *keptStrip(const QSize &area, const QImage &image, int imageTop, QRgb fill);
    // The server has read every put sent so far.
    void waitUntilAllRead();
    // After a put: sent. A put from a frame buffer marks that buffer in use; puts from kept strips
    // ask for a reply only every few frames, enough to keep the frames from running ahead of the server.
    void sendPut(Buffer *frame);

    xcb_connection_t *m_connection;
    Connection m_kind;
    quintptr m_window;
    int m_depth; // 24, or 32 for a window with an alpha channel
    std::uint32_t m_gc = 0;
    std::array<Buffer, 2> m_buffers;
    int m_next = 0;
    std::array<Strip, 2> m_strips;
    int m_lastStrip = -1; // the kept strip the last frame came from
    // A request sent with a put from a kept strip, 0 when none; prepare() waits for its reply once
    // putsPerMark more puts have followed it.
    static constexpr int putsPerMark = 4;
    std::uint32_t m_mark = 0;
    int m_putsSinceMark = 0;
};

} // namespace kadrel
