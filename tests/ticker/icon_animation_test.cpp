// Animated ".avi" icons loop silently in the icon window through libmpv,
// on a real X server.

#include "settings/keys.h"
#include "media_fixture.h"
#include "outputs/mpv_player.h"
#include "panel_fixture.h"
#include "ticker/icon_slots.h"
#include "ticker/icon_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

using namespace kadrel;
using test::waitUntil;

// Goes from the settings through the slots to the player and reads the result off the screen,
// because the video is drawn by libmpv and not by the widget's own painting.
TEST(IconAnimation, AnAviIconLoopsInTheIconWindowAndAPictureIconStopsIt)
{
    QTemporaryDir media;
    const QString loop = test::makeColourClip(media, QStringLiteral("петля.avi"), QStringLiteral("green"), 1);
    test::PanelFixture f;
    f.fields.setText(key::IconFiles[2], loop);
    f.fields.setText(key::IconTopPx, QStringLiteral("300"));
    f.fields.setText(key::IconLeftFromTickerPx, QStringLiteral("400"));
    f.fields.setText(key::IconWidthPx, QStringLiteral("100"));
    f.fields.setText(key::IconHeightPx, QStringLiteral("80"));
    IconSlots icons{f.fields};
    icons.loadAll();
    QWidget ticker;
    ticker.move(100, 0);
    IconWindow window{f.context, icons, ticker};

    window.showIcon(2);
    EXPECT_FALSE(window.isPictureShown());
    ASSERT_NE(window.animation(), nullptr);
    EXPECT_EQ(window.animation()->loadedPath(), loop);
    // The window stands at x = 100 + 400 = 500, y = 300 and is 100 x 80, so its centre is (550,
    // 340). The grab starts at (540, 330), and its pixel (10, 10) is that centre.
    const auto middle = [] {
        return QGuiApplication::primaryScreen()->grabWindow(0, 540, 330, 20, 20).toImage().pixelColor(10, 10);
    };
    EXPECT_TRUE(waitUntil([&] { return middle().green() > 100 && middle().red() < 60; }))
        << "shown: " << middle().name().toStdString();
    // One second long: still playing after two, so it loops.
    EXPECT_TRUE(waitUntil([&] { return window.animation()->position().value_or(0) > 0.5; }));
    // The position has just been past 0.5, so a value below 0.3 means the clip began again. The
    // fallback of 1 keeps an unknown position from passing as a restart, just as the fallback of 0
    // does in the wait before.
    EXPECT_TRUE(waitUntil([&] { return window.animation()->position().value_or(1) < 0.3; }, 5000));
    EXPECT_FALSE(window.animation()->isPaused());

    window.showIcon(5); // no file: a picture icon, the animation stops first
    // The player object outlives the switch to a picture; only its file is unloaded.
    EXPECT_TRUE(window.animation()->loadedPath().isEmpty());
    EXPECT_TRUE(f.notifier.errors.empty());
}
