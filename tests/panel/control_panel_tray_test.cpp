// The tray icon on a real X server with a notification area (trayer).

#include "settings/keys.h"
#include "control_panel_window_fixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QThread>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class TrayTest : public test::ControlPanelWindowFixture {
protected:
    void SetUp() override
    {
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        ASSERT_FALSE(trayer.isEmpty()) << "the notification area for this test is Debian's trayer";
        m_trayer.start(trayer, {QStringLiteral("--edge"), QStringLiteral("bottom")});
        ASSERT_TRUE(m_trayer.waitForStarted(10000));
        QDeadlineTimer deadline(20000);
        while (!QSystemTrayIcon::isSystemTrayAvailable() && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    }
    void TearDown() override
    {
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
