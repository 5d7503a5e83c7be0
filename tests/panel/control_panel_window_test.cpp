// The control panel window on the offscreen platform: keys, list selection,
// texts, the output buttons, the clock box and the tray's fallback.

#include "settings/keys.h"
#include "app/main_window.h"
#include "app/protected_settings.h"
#include "control_panel_window_fixture.h"
#include "panel/panel_wiring.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Adds lookup and input helpers to the window fixture. Keys go straight to a widget with
// sendEvent, so the tests need neither keyboard focus nor a window manager.
class PanelWindowTest : public test::ControlPanelWindowFixture {
protected:
    // Looks a component up by name and casts it to the type the test needs. A missing name or
    // another type records a failure, but the null pointer is still returned, so the name passed
    // must exist.
    template <typename T = QWidget>
    T *widget(const char *name)
    {
        auto *w = qobject_cast<T *>(window.component(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Sends the press alone, without a release. sendEvent delivers before it returns, so the
    // caller can check the effect on its next line.
    static void press(QWidget *target, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }
    // Goes through the view's selection model, as a user's choice would. ClearAndSelect drops the
    // previous selection, so one row at most is selected afterwards.
    void selectRow(int row)
    {
        window.phraseView()->selectionModel()->select(panel.phrases().index(row), QItemSelectionModel::ClearAndSelect);
    }
};

TEST_F(PanelWindowTest, InsertInAnyEntryFieldAddsTheEntryText)
{
    panel.panelFields().setText(key::panel::PhraseEntry, QStringLiteral("Новая"));
    panel.panelFields().setText(key::panel::StringStopTime, QStringLiteral("16:00:00"));
    // The key goes to the stop-time field first, yet what is added is the phrase entry's text and
    // not "16:00:00". The second press comes from the phrase entry itself, and the equal text is
    // kept as a second row.
    press(widget(key::panel::StringStopTime), Qt::Key_Insert);
    press(widget(key::panel::PhraseEntry), Qt::Key_Insert);
    EXPECT_EQ(panel.phrases().phrases(), (QStringList{QStringLiteral("Новая"), QStringLiteral("Новая")}));

    auto *entry = widget<QLineEdit>(key::panel::PhraseEntry);
    entry->setFocus();
    // With the whole text selected, the typed character replaces "Новая", so the field must hold
    // exactly "x". This shows that catching Insert does not swallow ordinary keys.
    entry->selectAll();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(entry, &typed);
    EXPECT_EQ(panel.panelFields().text(key::panel::PhraseEntry), QStringLiteral("x")) << "typing reaches the field";
}

TEST_F(PanelWindowTest, ListSelectionIsTheOperandAndDeleteKeyRemovesIt)
{
    panel.phrases().setPhrases({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Row 1 is "b", so Delete has to leave "a" and "c" and clear the selection with it.
    selectRow(1);
    EXPECT_EQ(panel.phrases().selectedRow(), 1);
    press(window.phraseView(), Qt::Key_Delete);
    EXPECT_EQ(panel.phrases().phrases(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_FALSE(window.phraseView()->selectionModel()->hasSelection());
    // Nothing is selected any more, so the same key now has no operand and must give the message
    // instead of removing a neighbouring row.
    press(window.phraseView(), Qt::Key_Delete);
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{QStringLiteral("Необходимо выбрать строку из перечня !")});
}

TEST_F(PanelWindowTest, TextsComeFromThePanelTable)
{
    EXPECT_EQ(window.windowTitle(), QString(41, u' ') + QStringLiteral("Панель ручного управления Kadrel7"));
    EXPECT_EQ(window.size(), QSize(591, 341));
    auto *send = widget<QPushButton>(key::panel::SendButton);
    EXPECT_EQ(send->text(), QStringLiteral("Вывести в бегущую строку"));
    EXPECT_EQ(widget(key::panel::StopButton)->toolTip(), QStringLiteral("Остановить движение строки"));
    EXPECT_EQ(window.menuItem(QString::fromLatin1(key::panel::TrayPanelItem.name()))->text(),
              QStringLiteral("Панель управления"));
    EXPECT_EQ(window.trayIcon()->toolTip(), QStringLiteral("Kadrel7"));

    // The caption changes after the window was built, and the button that already exists must
    // follow it.
    panel.panelFields().setCaption(key::panel::SendButton, QStringLiteral("Send"));
    EXPECT_EQ(send->text(), QStringLiteral("Send"));
}

TEST_F(PanelWindowTest, OutputButtonsWaitForTheirOutputAndRunItsOperations)
{
    auto *clipStart = widget<QPushButton>(key::panel::ClipStartButton);
    // No output is registered yet, so the button is disabled and its tooltip carries the reason in
    // brackets after the usual text.
    EXPECT_FALSE(clipStart->isEnabled());
    EXPECT_EQ(clipStart->toolTip(), QStringLiteral("Видео клип (Этот вывод не установлен)"));

    // An output that only records. It writes the plan line after "start ", and tells a stop that
    // keeps the picture ("hold") from the other kind ("unload").
    struct Clip : OutputOperations {
        void start(const OutputStart &request) override { calls << "start " + request.planLine; }
        void stop(Hold hold) override { calls << (hold == Hold::Keep ? "hold" : "unload"); }
        QStringList calls;
    } clip;
    recorder.outputs.registerOutput(u'k', &clip);
    // The panel is shown between the registration and the checks; the test asks for the new button
    // state from this point on, not at the moment of registering.
    window.showPanel();
    EXPECT_TRUE(clipStart->isEnabled());
    EXPECT_EQ(clipStart->toolTip(), QStringLiteral("Видео клип"));
    clipStart->click();
    widget<QPushButton>(key::panel::ClipStopButton)->click();
    // The button starts the output with an empty plan line, hence the bare "start " with its
    // trailing space, and the stop button does not ask for Hold::Keep.
    EXPECT_EQ(clip.calls, (QStringList{"start ", "unload"}));
    // Registering one output must not enable the buttons of another.
    EXPECT_FALSE(widget<QPushButton>(key::panel::FlashStartButton)->isEnabled());
    // clip is a local of this test while the recorder belongs to the fixture and lives longer, so
    // the pointer is taken back before clip goes away.
    recorder.outputs.registerOutput(u'k', nullptr);
}

TEST_F(PanelWindowTest, ClockBoxShowsTheSettingAndSetsIt)
{
    auto *box = widget<QCheckBox>(key::panel::ClockVisibleBox);
    // The test has set nothing yet, so the box shows the setting's default. After that both
    // directions are checked: the setting changes the box, then a click on the box changes the
    // setting.
    EXPECT_TRUE(box->isChecked());
    f.fields.setOn(key::ClockVisible, false);
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(f.fields.isOn(key::ClockVisible));
}

TEST_F(PanelWindowTest, DispatcherLabelIsHiddenUntilTheDispatcherRunsAndAnswersAClick)
{
    // isVisible() is true only if the parents are shown as well. Without this call the label would
    // count as invisible whatever its own state, and the first check would prove nothing.
    window.show();
    auto *label = widget<QLabel>(key::panel::DispatcherRunningLabel);
    EXPECT_FALSE(label->isVisible());
    window.setDispatcherLabelVisible(true);
    EXPECT_TRUE(label->isVisible());
    // The release alone must be enough for the answer. The event needs the point twice, relative
    // to the label and on the screen, hence mapToGlobal.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{QStringLiteral("Диспетчер включен!")});
}

TEST_F(PanelWindowTest, WithoutANotificationAreaHidingMinimisesBothWindows)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "offscreen has no tray";
    window.show();
    // Both windows start out shown, so that the minimised state found below comes from hideToTray.
    mainWindow.show();
    window.hideToTray();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(mainWindow.isMinimized());
    EXPECT_FALSE(window.isInTray());
    EXPECT_FALSE(window.trayIcon()->isVisible());
}

TEST_F(PanelWindowTest, DispatcherSettingsOpenTheMainWindowOnItsPage)
{
    // Top and left differ on purpose: swapped coordinates would give (40, 30) instead of (30, 40).
    f.fields.setText(key::WindowTop, QStringLiteral("40"));
    f.fields.setText(key::WindowLeft, QStringLiteral("30"));
    widget<QPushButton>(key::panel::DispatcherSettingsButton)->click();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(mainWindow.pos(), QPoint(30, 40));
    QWidget *page = mainWindow.component(key::DispatcherPage);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
}

// ---- The pieces as the shell puts them together

class PanelWiringTest : public testing::Test {
protected:
    // Clicks a main window button found by its name. The assertion leaves only this helper, so
    // after a missing button the test records a failure and goes on.
    void click(const char *mainWindowButton)
    {
        auto *button = qobject_cast<QPushButton *>(mainWindow.component(QString::fromLatin1(mainWindowButton)));
        ASSERT_NE(button, nullptr) << mainWindowButton;
        button->click();
    }

    // The order of the members matters. The secret box takes a path in f's folder, the protected
    // settings take the box, and the wiring takes nearly all of them; being last, it is also
    // destroyed first.
    test::PanelFixture f;
    test::ControlPanelRecorder recorder;
    MainWindow mainWindow{f.fields};
    SecretBox box{f.folder.file("secret.key")};
    ProtectedSettings secrets{box};
    PanelWiring wiring{f.context, mainWindow, secrets, recorder.links(), QStringLiteral("/opt/kadrel/kadrel7")};
};

TEST_F(PanelWiringTest, StartUpClosesPagesAndAddsTheFirstPhrase)
{
    f.fields.setOn(key::CloseFtpPages, true);
    wiring.initial();
    // isHidden() tells whether the widget itself was hidden. The main window is not shown here, so
    // isVisible() would be false for both page sets and could not tell them apart.
    EXPECT_TRUE(mainWindow.component(key::FtpPageSet)->isHidden());
    EXPECT_FALSE(mainWindow.component(key::SettingsPageSet)->isHidden());
    EXPECT_EQ(wiring.panel().phrases().phrases(), QStringList{QStringLiteral("Вышла новая версия Kadrel7!!")});
}

TEST_F(PanelWiringTest, PanelPositionGoesBothWays)
{
    f.fields.setText(key::PanelTop, QStringLiteral("120"));
    f.fields.setText(key::PanelLeft, QStringLiteral("80"));
    wiring.applySettings();
    EXPECT_EQ(wiring.window().pos(), QPoint(80, 120));

    // The way back: x = 33 must land in the left setting and y = 44 in the top one. Exiting also
    // has to leave the panel's two files in the program folder.
    wiring.window().move(33, 44);
    wiring.exiting();
    EXPECT_EQ(f.fields.text(key::PanelTop), QStringLiteral("44"));
    EXPECT_EQ(f.fields.text(key::PanelLeft), QStringLiteral("33"));
    EXPECT_TRUE(QFileInfo::exists(f.folder.file("panel.txt")));
    EXPECT_TRUE(QFileInfo::exists(f.folder.file("panel_lang.cfg")));

    // A position that is not a number makes applySettings throw, so the caller has to be ready for
    // Error.
    f.fields.setText(key::PanelLeft, QStringLiteral("x"));
    EXPECT_THROW(wiring.applySettings(), Error);
}

TEST_F(PanelWiringTest, MainWindowButtonsReachThePanelPieces)
{
    click(key::ShowPanelButton);
    EXPECT_TRUE(wiring.window().isVisible());

    click(key::AdminLoginButton);
    click(key::HelpButton);
    // The size is asserted before the messages are indexed. They stand in click order: the login,
    // for which no password was typed, then the help.
    ASSERT_EQ(f.notifier.messages.size(), 2u);
    EXPECT_EQ(f.notifier.messages[0], QStringLiteral("Пароль неверен!"));
    EXPECT_TRUE(f.notifier.messages[1].startsWith(QStringLiteral("Техническая поддержка на сайте ")));

    // The answer has to be in place before the click, because the question is put while the click
    // is being handled.
    f.notifier.answer = Answer::No;
    click(key::AutostartButton);
    ASSERT_EQ(f.notifier.questions.size(), 1u);
    EXPECT_TRUE(f.notifier.questions[0].startsWith(QStringLiteral("Прописка программы в автозагрузке: ")));

    click(key::HideToTrayButton);
    EXPECT_TRUE(wiring.window().isMinimized()) << "offscreen has no tray";
    // A status request answers with a JSON object, so an opening brace is enough to show that
    // requests reach the panel through the wiring.
    EXPECT_TRUE(wiring.handleRequest(QStringLiteral("status")).startsWith(u'{'));
}

} // namespace
