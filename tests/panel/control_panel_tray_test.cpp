// The tray icon on a real X server with a notification area (trayer), and
// "Свернуть" under a window manager with none (openbox alone).

#include "settings/keys.h"
#include "control_panel_window_fixture.h"
#include "x_windows.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kadrel;
using kadrel::test::ControlPanelWindowFixture;

namespace {

// Runs the inherited panel window and main window beside a trayer process that supplies the
// notification area. The fixture's members are built before SetUp runs, so both windows exist
// before the tray appears. Every test starts its own trayer and ends it again in TearDown.
class TrayTest : public test::ControlPanelWindowFixture {
protected:
    void SetUp() override
    {
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        ASSERT_FALSE(trayer.isEmpty()) << "the notification area for this test is Debian's trayer";
        m_trayer.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom")});
        ASSERT_TRUE(m_trayer.waitForStarted(10000));
        // A started process is not yet a tray: waitForStarted only tells that trayer was launched.
        // The loop looks every 50 ms for up to 20 seconds, and the assertion after it tells
        // success from an expired deadline.
        QDeadlineTimer deadline(20000);
        while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    }
    void TearDown() override
    {
        // A polite request first, then a kill if trayer is still there after five seconds, so that
        // it does not stay on the display for the next test.
        m_trayer.terminate();
        if (!m_trayer.waitForFinished(5000))
            m_trayer.kill();
    }

    QProcess m_trayer;
};

TEST_F(TrayTest, HideIntoTheTrayAndALeftClickBringsBothWindowsBack)
{
    window.show();
    ASSERT_FALSE(mainWindow.isVisible()) << "the main window was hidden before";
    window.hideToTray();
    window.hideToTray(); // twice: the same icon again
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.trayIcon()->isVisible());
    EXPECT_EQ(window.trayIcon()->toolTip(), QStringLiteral("Kadrel7"));

    // Trigger is the reason Qt gives for a plain click, so emitting the signal by hand runs the
    // left-click path without a real mouse event.
    emit window.trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.trayIcon()->isVisible()) << "the icon is removed";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(window.isInTray());
}

TEST_F(TrayTest, RightClickMenuOffersStringPanelAndMainWindow)
{
    QStringList items;
    for (QAction *action : window.trayIcon()->contextMenu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Строка поверх всего"), QStringLiteral("Панель управления"),
                                  QStringLiteral("Главное окно")}));

    window.hideToTray();
    // The actions are addressed by their place in the list checked above: 2 is the main window, 1
    // the panel and 0 the string.
    window.trayIcon()->contextMenu()->actions().at(2)->trigger();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(window.trayIcon()->isVisible()) << "only a left click removes the icon";
    window.trayIcon()->contextMenu()->actions().at(1)->trigger();
    EXPECT_TRUE(window.isVisible());
    QWidget stringWindow;
    QWidget clockWindow;
    window.setStringWindows(&stringWindow, &clockWindow);
    window.trayIcon()->contextMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(stringWindow.isVisible());
    EXPECT_TRUE(clockWindow.isVisible()) << "the clock is switched on";
}

} // namespace

namespace {

// Asks the X server, not Qt, what it holds for a window. The caller passes the window id as
// decimal text, and the answer is xprop's printed line.
QString property(const QString &window, const char *name)
{
    return test::toolOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QString::fromLatin1(name)});
}

} // namespace

// With no notification area "Свернуть" minimises the panel as an application window, one a task bar
// and the window manager's window list show (a tool window, transient for the program, is listed
// nowhere once iconified).
TEST_F(ControlPanelWindowFixture, WithoutATrayHideMinimisesThePanelAsAnApplicationWindow)
{
    // Polls instead of reading once, because a tray that has just ended may take a moment to be
    // noticed.
    ASSERT_TRUE(test::waitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }));
    window.show();
    window.hideToTray();
    EXPECT_FALSE(window.trayIcon()->isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(mainWindow.isMinimized());
    const QString panel = QString::number(window.winId());
    const QString type = property(panel, "_NET_WM_WINDOW_TYPE");
    // The property is a list of types in order of preference, so finding NORMAL alone would not
    // rule out UTILITY beside it.
    EXPECT_TRUE(type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL")) && !type.contains(QLatin1String("UTILITY")))
        << type.toStdString();
    EXPECT_FALSE(property(panel, "_NET_WM_STATE").contains(QLatin1String("SKIP_TASKBAR")));
    // xprop prints "window id" only when the property is set.
    EXPECT_FALSE(property(panel, "WM_TRANSIENT_FOR").contains(QLatin1String("window id")));
}
