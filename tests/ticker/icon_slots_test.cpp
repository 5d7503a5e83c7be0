/*
 * Checks how icon paths in the settings become loaded slots and what the window is told to show
 * for an icon number. Pictures are written into a temporary program folder, their paths go in
 * through the fields and loadAll, or through choose for a single slot, and the loaded pixels are
 * read back. The extension alone decides between animation and picture, so a wrongly cased one
 * leads to the picture loader and its error.
 */
#include "ticker/icon_slots.h"

#include "settings/keys.h"
#include "common/error.h"
#include "panel_fixture.h"

#include <QImageReader>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Makes an 8 x 6 picture of one colour and returns its path for a setting. A failed save is
// reported but does not end the test, so the path comes back in either case.
QString writePicture(const test::ProgramFolder &folder, const QString &name, const QColor &colour, const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.file(name);
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    return path;
}

} // namespace

// The comparison is case-sensitive, so FISH.AVI counts as a picture. The single space is what a
// slot without a file holds.
TEST(IconSlots, KindFollowsTheExactLowerCaseAviExtension)
{
    EXPECT_EQ(IconSlots::kindOf(QStringLiteral("/icons/fish.avi")), IconKind::Animation);
    EXPECT_EQ(IconSlots::kindOf(QStringLiteral("/icons/FISH.AVI")), IconKind::Picture);
    EXPECT_EQ(IconSlots::kindOf(QStringLiteral("/icons/fish.Avi")), IconKind::Picture);
    EXPECT_EQ(IconSlots::kindOf(QStringLiteral("/icons/fish.bmp")), IconKind::Picture);
    EXPECT_EQ(IconSlots::kindOf(QStringLiteral(" ")), IconKind::Picture);
}

// Slots 0, 3 and 9 are given files and slot 5 keeps its default. Number 10 is no slot but the
// order to hide the window; 11 and -1 lie outside the range and ask for nothing, which is a
// different answer from hiding.
TEST(IconSlots, SettingsLoadPicturesAnimationsAndEmptySlotsAndTheSelectionFollowsThem)
{
    test::PanelFixture f;
    f.fields.setText(key::IconFiles[0], writePicture(f.folder, "red.bmp", Qt::red, "BMP"));
    f.fields.setText(key::IconFiles[3], writePicture(f.folder, "green.png", Qt::green, "PNG"));
    f.fields.setText(key::IconFiles[9], f.folder.file("fish.avi")); // not read: animations are referenced by name
    IconSlots icons(f.fields);
    icons.loadAll();

    EXPECT_EQ(icons.slot(0).picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(icons.slot(3).picture.pixelColor(7, 5), QColor(Qt::green));
    EXPECT_EQ(icons.slot(9).kind, IconKind::Animation);
    EXPECT_TRUE(icons.slot(5).picture.isNull()); // " ": no file, an empty picture
    EXPECT_EQ(icons.slot(5).kind, IconKind::Picture);

    EXPECT_EQ(icons.showFor(0), IconShow::Picture);
    EXPECT_EQ(icons.showFor(5), IconShow::Picture);
    EXPECT_EQ(icons.showFor(9), IconShow::Animation);
    EXPECT_EQ(icons.showFor(10), IconShow::Hide);
    EXPECT_EQ(icons.showFor(11), IconShow::Nothing);
    EXPECT_EQ(icons.showFor(-1), IconShow::Nothing);
}

// The slot is filled with a good picture first, so the empty picture at the end shows that the
// failed choice cleared it and did not just leave it unset. The setting has already taken the new
// path when the error is thrown.
TEST(IconSlots, AnUnreadableChoiceKeepsTheNewPathLeavesTheSlotEmptyAndReportsTheLoader)
{
    test::PanelFixture f;
    IconSlots icons(f.fields);
    icons.choose(2, writePicture(f.folder, "blue.bmp", Qt::blue, "BMP"));
    ASSERT_FALSE(icons.slot(2).picture.isNull());

    f.folder.write("CLIP.AVI", "RIFF....AVI LIST"); // upper case: a picture, and not a readable one
    const QString path = f.folder.file("CLIP.AVI");
    try {
        icons.choose(2, path);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Cannot load picture \"%1\". ").arg(path)))
            << error.text().toStdString();
    }
    EXPECT_EQ(f.fields.text(key::IconFiles[2]), path);
    EXPECT_EQ(icons.slot(2).kind, IconKind::Picture);
    EXPECT_TRUE(icons.slot(2).picture.isNull());
}

TEST(IconSlots, TiffIconsLoadWhereQtHasItsTiffPlugin)
{
    // This check has to come before writePicture, which needs TIFF support itself to save the file
    // and would fail the test instead of skipping it.
    if (!QImageReader::supportedImageFormats().contains("tif"))
        GTEST_SKIP() << "Qt's TIFF plugin is not installed (Debian: qt6-image-formats-plugins)";
    test::PanelFixture f;
    const QString path = writePicture(f.folder, "icon.tif", Qt::cyan, "TIF");
    IconSlots icons(f.fields);
    icons.choose(1, path);
    EXPECT_EQ(icons.slot(1).picture.pixelColor(3, 3), QColor(Qt::cyan));
}
