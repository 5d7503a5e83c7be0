// The media pages' fields on a real X server: the external player's list of
// the desktop's windows, filled as it drops down, and the capture device
// picker, whose typed name is taken when the operator leaves it.

#include "platform/top_level_windows.h"
#include "media_outputs_fixture.h"
#include "settings/keys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class MediaPageFields : public test::MediaOutputsFixture {
protected:
    QComboBox *combo(const char *name) { return qobject_cast<QComboBox *>(mainWindow.component(name)); }
};

// A window of another program, with a title.
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(const QString &title)
    {
        m_process.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), title, QStringLiteral("waits")});
        EXPECT_TRUE(m_process.waitForStarted(10000));
        EXPECT_TRUE(test::waitFor([&title] { return topLevelWindowTitles(200).contains(title); }))
            << title.toStdString();
    }
    ~OtherProgramWindow()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

TEST_F(MediaPageFields, TheWindowListDropsDownWithTheDesktopsTitledWindowsFrontFirstAndTakesTheFirst)
{
    const OtherProgramWindow player(QStringLiteral("BSPlayer"));
    const OtherProgramWindow editor(QStringLiteral("Editor"));
    // A shown window of the program itself, with a title longer than the list reads.
    QWidget own;
    const QString longTitle = QString(150, QChar(u'Ж'));
    own.setWindowTitle(longTitle);
    own.show();
    ASSERT_TRUE(test::waitFor([&] { return topLevelWindowTitles(200).contains(longTitle); }));

    QComboBox *list = combo(key::WindowListChoice);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1); // only its text until it drops down
    list->showPopup();
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    list->hidePopup();

    // Mapped last, in front: the program's window, the editor, the player.
    const QString cut = longTitle.left(MediaOutputs::windowTitleLength);
    ASSERT_TRUE(items.contains(cut)) << items.join(u'|').toStdString();
    EXPECT_LT(items.indexOf(cut), items.indexOf(QStringLiteral("Editor")));
    EXPECT_LT(items.indexOf(QStringLiteral("Editor")), items.indexOf(QStringLiteral("BSPlayer")));
    EXPECT_FALSE(items.contains(longTitle));
    EXPECT_FALSE(items.contains(QString()));
    // The toolkit's own hidden windows are not the program's windows.
    for (const QString &item : items)
        EXPECT_FALSE(item.startsWith(QLatin1String("Qt "))) << item.toStdString();
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(f.fields.choice(key::WindowListChoice), items.first());
    EXPECT_EQ(items.first(), cut);
}

TEST_F(MediaPageFields, ATypedDeviceNameIsTakenWhenThePickerLosesTheFocusAsOnEnter)
{
    mainWindow.showPage(QStringLiteral("TabSheet15")); // "Трансляция"
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(test::waitFor([&] { return mainWindow.isActiveWindow(); }));
    QComboBox *picker = combo(key::CaptureDevicePicker);
    ASSERT_NE(picker, nullptr);
    QWidget *other = mainWindow.component(key::CaptureDeviceName);
    picker->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::waitFor([&] { return picker->hasFocus(); }));
    picker->lineEdit()->selectAll();
    picker->lineEdit()->insert(QStringLiteral("Tuner 2"));
    EXPECT_EQ(f.fields.text(key::CaptureDeviceName), QString()) << "taken before the picker was left";

    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitFor([&] { return !picker->hasFocus(); }));
    EXPECT_EQ(f.fields.text(key::CaptureDeviceName), QStringLiteral("Tuner 2"));

    // Enter takes it at once.
    picker->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::waitFor([&] { return picker->hasFocus(); }));
    picker->lineEdit()->selectAll();
    picker->lineEdit()->insert(QStringLiteral("Camera"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(picker, &enter);
    EXPECT_EQ(f.fields.text(key::CaptureDeviceName), QStringLiteral("Camera"));
}

} // namespace
