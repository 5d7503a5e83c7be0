/*
 * Drives the accessory controls through the widgets of a real main window and checks what reaches
 * the fields, icon slots, clock routine and notifier. A click or an emitted edit signal enters at
 * a widget, and the tests then read the shared fields in the fixture to see what the controls made
 * of it. The icon tests finish a file dialog that stays open after the click returns, and write
 * the pictures they need into the fixture's folder. The last test calls applySettings directly,
 * without touching a widget.
 */
#include "ticker/accessory_controls.h"

#include "settings/keys.h"
#include "app/main_window.h"
#include "ticker/clock_routine.h"
#include "ticker/icon_slots.h"
#include "ticker/ticker_texts.h"
#include "panel_fixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

using test::click;

class AccessoryControlsTest : public testing::Test {
protected:
    test::PanelFixture f;
    MainWindow mainWindow{f.fields};
    IconSlots icons{f.fields};
    ClockRoutine clockRoutine{f.context, f.power};
    // Declared last because its constructor takes the other members, and C++ builds members in
    // declaration order.
    AccessoryControls controls{f.context, mainWindow, icons, clockRoutine};
};

} // namespace

TEST_F(AccessoryControlsTest, ClickingAnIconFieldChoosesItsFileThroughTheDialog)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = f.folder.file("leaf.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));

    // Slots count from 0 while the preview widgets count from 1, so IconFiles[4] belongs with
    // Image5 and Animate5 below.
    click(mainWindow.component(key::IconFiles[4]));
    auto *dialog = mainWindow.findChild<QFileDialog *>(QString::fromLatin1(key::IconFileDialog.name()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Графические файлы (*.bmp *.wmf *.tif)", "Анимация (*.avi)"}));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("bmp"));
    dialog->selectFile(path);
    // QFileDialog declares accept as protected but QDialog has it public; the call is virtual, so
    // the file dialog's own accept still runs.
    static_cast<QDialog *>(dialog)->accept();

    EXPECT_EQ(f.fields.text(key::IconFiles[4]), path);
    EXPECT_EQ(icons.slot(4).picture.pixelColor(1, 1), QColor(Qt::green));
    auto *preview = mainWindow.findChild<QLabel *>(QStringLiteral("Image5"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isHidden());
    EXPECT_FALSE(preview->pixmap().isNull());

    // An animation shows its name in place of the picture preview.
    icons.choose(4, f.folder.file("loop.avi"));
    // The test never writes loop.avi to disk, so a slot must take an animation by its name without
    // opening it here.
    EXPECT_TRUE(preview->isHidden());
    auto *animation = mainWindow.findChild<QLabel *>(QStringLiteral("Animate5"));
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->isHidden());
    EXPECT_EQ(animation->text(), QStringLiteral("loop.avi"));
}

TEST_F(AccessoryControlsTest, ACancelledDialogChangesNothingAndABadPictureGoesToTheErrorHandler)
{
    click(mainWindow.component(key::IconFiles[0]));
    auto *dialog = mainWindow.findChild<QFileDialog *>(QString::fromLatin1(key::IconFileDialog.name()));
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // The field starts as a single space, not as an empty string, and a cancelled dialog leaves
    // that space alone.
    EXPECT_EQ(f.fields.text(key::IconFiles[0]), QStringLiteral(" "));

    f.folder.write("broken.bmp", "not a picture");
    click(mainWindow.component(key::IconFiles[0]));
    // Both dialogs carry the same object name. Sending the deferred deletions clears away the
    // rejected one, so findChild cannot return it in place of the new one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = mainWindow.findChild<QFileDialog *>(QString::fromLatin1(key::IconFileDialog.name()));
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(f.folder.file("broken.bmp"));
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_EQ(f.notifier.errors.size(), 1u);
    EXPECT_TRUE(f.notifier.errors[0].startsWith(QStringLiteral("Cannot load picture")));
    // A failed load does not roll the field back: it keeps the path of the broken file, and the
    // error is the sole sign of trouble.
    EXPECT_EQ(f.fields.text(key::IconFiles[0]), f.folder.file("broken.bmp"));
}

TEST_F(AccessoryControlsTest, TheExclamationLabelExplainsTheIconPlace)
{
    click(mainWindow.component(key::IconHintLabel));
    ASSERT_EQ(f.notifier.messages.size(), 1u);
    EXPECT_EQ(f.notifier.messages[0], QString::fromUtf8(text::IconPlaceNote));
}

TEST_F(AccessoryControlsTest, TypingInTheClockReductionShowsTheResultingSize)
{
    auto *reduction = qobject_cast<QLineEdit *>(mainWindow.component(key::ClockFontReductionPt));
    ASSERT_NE(reduction, nullptr);
    reduction->setText(QStringLiteral("12"));
    // setText does not emit textEdited, which Qt keeps for edits made by the user, so the test
    // emits it by hand to stand for typing.
    emit reduction->textEdited(reduction->text());
    // The string font's default of 32 pt less the reduction of 12 gives 20, and the field, its
    // line edit and the clock font must agree on it.
    EXPECT_EQ(f.fields.text(key::ClockFontSizePt), QStringLiteral("20"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(mainWindow.component(key::ClockFontSizePt))->text(), QStringLiteral("20"));
    EXPECT_EQ(clockRoutine.clockFont().pointSize(), 20);
}

TEST_F(AccessoryControlsTest, ApplyingTheSettingsTakesTheClockTextAndLoadsTheIcons)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = f.folder.file("red.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    f.fields.setText(key::IconFiles[9], path);
    controls.applySettings();
    EXPECT_EQ(clockRoutine.clockText(), QStringLiteral("Московское время "));
    EXPECT_FALSE(icons.slot(9).picture.isNull());
}
