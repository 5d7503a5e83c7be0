// The media outputs on the main window: the registry rows they fill and the
// file pickers of the media slots, the trial file and the player program.

#include "media_outputs_fixture.h"
#include "settings/keys.h"

#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class MediaPages : public test::MediaOutputsFixture {
protected:
    // The dialog the click opened, answered with path.
    void choose(const QString &path)
    {
        auto *dialog = mainWindow.findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr) << "no file dialog opened";
        dialog->selectFile(path);
        emit dialog->fileSelected(path);
        dialog->reject();
        delete dialog;
    }
};

TEST_F(MediaPages, ClipPlayerAndBroadcastAreConnectedInTheRegistry)
{
    for (char16_t letter : {u'k', u'b', u't'})
        EXPECT_TRUE(table.operations(QChar(letter)).isConnected()) << char(letter);
    EXPECT_FALSE(table.operations(QChar(u'f')).isConnected());
}

TEST_F(MediaPages, AClickOnASlotChoosesItsFileAndTheHintShowsTheWholePath)
{
    const QString path = f.folder.file(QStringLiteral("очень длинное имя клипа.mp4"));
    for (const char *slot : {key::MediaFileSlots[0], key::MediaFileSlots[9]}) {
        test::click(mainWindow.component(QString::fromLatin1(slot)));
        choose(path);
        EXPECT_EQ(f.fields.text(TextKey(slot)), path) << slot;
        EXPECT_EQ(f.fields.hint(QString::fromLatin1(slot)), path) << slot;
    }
    test::click(mainWindow.component(key::TrialChooseButton));
    choose(path);
    EXPECT_EQ(f.fields.text(key::TrialFile), path);
    test::click(mainWindow.component(key::PlayerProgram));
    choose(QStringLiteral("/usr/bin/mpv"));
    EXPECT_EQ(f.fields.text(key::PlayerProgram), QStringLiteral("/usr/bin/mpv"));
}

} // namespace
