// The public screen of the real program on a real X server: kept from
// blanking while the string shows, given back to the server's settings when
// the program ends, and the pointer hidden over the string once still.

#include "settings/keys.h"

#include "media_fixture.h"
#include "program_copy.h"
#include "x_windows.h"

#include <QThread>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace kadrel;
using test::waitUntil;
using test::xdotool;
using test::xWindow;

namespace {

const QString tickerTitle = QStringLiteral("Tiv string");
const QString panelTitle = QStringLiteral("Панель ручного управления Kadrel7");

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The test's own connection to the X server, as a user's tools see it.
class XServer {
public:
    XServer() : m_connection(xcb_connect(nullptr, nullptr))
    {
        EXPECT_FALSE(xcb_connection_has_error(m_connection)) << "no connection to the X server";
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        Reply<xcb_xfixes_query_version_reply_t>(
            xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr),
            &std::free);
    }
    ~XServer()
    {
        setScreenSaverSeconds(0);
        xcb_disconnect(m_connection);
    }

    void setScreenSaverSeconds(int16_t seconds)
    {
        xcb_set_screen_saver(m_connection, seconds, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
        sync();
    }
    uint8_t screenSaverState()
    {
        const Reply<xcb_screensaver_query_info_reply_t> info(
            xcb_screensaver_query_info_reply(m_connection, xcb_screensaver_query_info(m_connection, m_root), nullptr),
            &std::free);
        return info ? info->state : 0xff;
    }
    bool dpmsCapable()
    {
        // A request of an extension the server lacks would close the connection.
        const xcb_query_extension_reply_t *dpms = xcb_get_extension_data(m_connection, &xcb_dpms_id);
        if (!dpms || !dpms->present)
            return false;
        const Reply<xcb_dpms_capable_reply_t> capable(
            xcb_dpms_capable_reply(m_connection, xcb_dpms_capable(m_connection), nullptr), &std::free);
        return capable && capable->capable;
    }
    bool dpmsEnabled()
    {
        const Reply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(m_connection, xcb_dpms_info(m_connection), nullptr),
                                                &std::free);
        return info && info->state;
    }
    void enableDpms()
    {
        xcb_dpms_enable(m_connection);
        sync();
    }
    // Whether the pointer's cursor draws anything: an invisible cursor is all transparent.
    bool pointerVisible()
    {
        const Reply<xcb_xfixes_get_cursor_image_reply_t> image(
            xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr),
            &std::free);
        if (!image)
            return true;
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
        for (int i = 0; i < image->width * image->height; ++i)
            if (pixels[i] >> 24)
                return true;
        return false;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

QSize sizeOf(const QString &window)
{
    const QStringList size =
        xdotool({"getwindowgeometry", window}).section(QStringLiteral("Geometry: "), 1).split(u'x');
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

QProcess *startOnAir(test::ProgramCopy &copy)
{
    QProcess *program = copy.start({QStringLiteral("r")});
    EXPECT_TRUE(copy.answers(30000));
    EXPECT_TRUE(waitUntil([] { return xWindow(tickerTitle).mapped; }, 30000)) << "the string is not shown";
    return program;
}

} // namespace

TEST(PublicScreen, TheScreenStaysAwakeWhileTheStringShowsAndBlanksAgainAfterTheProgramEnds)
{
    XServer server;
    const bool dpms = server.dpmsCapable();
    if (dpms)
        server.enableDpms();
    test::ProgramCopy copy;
    QProcess *program = startOnAir(copy);
    if (dpms) {
        EXPECT_TRUE(waitUntil([&] { return !server.dpmsEnabled(); })) << "DPMS stays on under the string";
    }

    // Set after the program connected: what the program did at its start cannot have set it aside.
    server.setScreenSaverSeconds(5);
    QThread::sleep(12); // proving that nothing happens takes the time it would have taken
    EXPECT_EQ(server.screenSaverState(), XCB_SCREENSAVER_STATE_OFF) << "the screen saver came on under the string";

    copy.start({QStringLiteral("kill")});
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_TRUE(waitUntil([&] { return server.screenSaverState() == XCB_SCREENSAVER_STATE_ON; }, 20000))
        << "the screen saver does not come on after the program ended";
    if (dpms) {
        EXPECT_TRUE(server.dpmsEnabled()) << "DPMS was not switched back on";
    }
}

TEST(PublicScreen, APointerStillOverTheStringIsHiddenAndShowsWhenItMovesButNotOverThePanel)
{
    XServer server;
    test::ProgramCopy copy;
    // Opaque, so the whole window is the string's: a see-through string is cut to its letters, and
    // between them the pointer is over whatever lies below.
    copy.setSetting(key::TickerTransparent, QStringLiteral("False"));
    startOnAir(copy);
    const QRect string = xWindow(tickerTitle).geometry;
    const QPoint overString = string.center();
    xdotool({"mousemove", QString::number(overString.x()), QString::number(overString.y())});
    EXPECT_TRUE(waitUntil([&] { return !server.pointerVisible(); }, 15000)) << "the pointer stays over the string";

    xdotool({"mousemove_relative", "--", "4", "0"});
    EXPECT_TRUE(waitUntil([&] { return server.pointerVisible(); }, 5000)) << "the moved pointer stays hidden";

    const QString panel = test::visibleWindow(panelTitle);
    ASSERT_FALSE(panel.isEmpty()) << "the control panel is not shown";
    const QRect panelArea = QRect(test::windowCorner(panel), sizeOf(panel)).adjusted(20, 20, -20, -20);
    ASSERT_FALSE(panelArea.intersects(string)) << "the control panel lies under the string";
    xdotool({"mousemove", QString::number(panelArea.center().x()), QString::number(panelArea.center().y())});
    EXPECT_TRUE(waitUntil([&] { return server.pointerVisible(); }, 5000)) << "no pointer over the panel";
    QThread::msleep(4000); // longer than the pointer's rest
    EXPECT_TRUE(server.pointerVisible()) << "the pointer was hidden over the control panel";
}
