// The dispatcher's pages of the main window, offscreen: the plan list and its
// file, start and stop, the string file slots, the planner's controls and
// files, the pin and tone tests.

#include "settings/keys.h"
#include "app/main_window.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher_pages.h"
#include "dispatcher/planner.h"
#include "dispatcher_rig.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

const QString noPlan = "Не загружено расписание диспетчера";
const QString badDateTime = "Ошибка в заданном значении даты или времени.";

class DispatcherPagesTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers below, so the rig, the window and the pages
    // already exist when the pending deletions are carried out.
    DispatcherPagesTest()
    {
        // Dialogs closed by an earlier step are deleted, as the event loop would.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget *component(const char *key) const { return window.component(QString::fromLatin1(key)); }
    template <typename Widget>
    Widget *child(const char *key) const
    {
        // Looks up by object name and widget type together. A wrong name or another type gives
        // null, which is why tests assert the pointer before they use it.
        return window.findChild<Widget *>(QString::fromLatin1(key));
    }
    void click(const char *key) const
    {
        // Adds the key to every failure raised inside the click, since the shared helper sees only
        // a widget pointer.
        SCOPED_TRACE(key);
        test::click(component(key));
    }
    // The dialog a click has opened; it is still open.
    QFileDialog *openDialog(const char *key) const
    {
        // A dialog closed before may still wait for deletion under the same object name. Without
        // this flush the lookup below could return the old one instead of the dialog just opened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *dialog = child<QFileDialog>(key);
        // findChild also returns hidden widgets, so a dialog that exists but is not on screen
        // counts as not open.
        if (dialog && !dialog->isVisible())
            return nullptr;
        return dialog;
    }
    // The operator picks path in the dialog and confirms.
    static void confirm(QFileDialog *dialog, const QString &path)
    {
        dialog->selectFile(path);
        accept(dialog);
    }
    // The operator confirms the dialog as it stands.
    static void accept(QFileDialog *dialog)
    {
        // accept() is public in QDialog but protected in QFileDialog, hence the cast. The call is
        // virtual, so the file dialog's own accept still runs and reports the selected file.
        static_cast<QDialog *>(dialog)->accept();
        // Deferred deletions are carried out here, so a caller must not use its dialog pointer
        // afterwards; a second round fetches a new one through openDialog.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An empty text splits into a list of one empty string, not into an empty list. Tests for an
    // emptied list therefore ask toPlainText().isEmpty() instead.
    QStringList planListText() const { return child<QPlainTextEdit>(key::CurrentPlanList)->toPlainText().split('\n'); }

    // The order of these four members matters: each later one is built on the earlier ones, and
    // destruction runs backwards, so the pages go before the window and the window before the
    // rig's fields.
    DispatcherRig rig;
    // Refers to the object the rig owns. Another rig.create() in a test would destroy it and leave
    // this reference and the pages pointing at nothing.
    Dispatcher &dispatcher = rig.create();
    MainWindow window{rig.fields};
    DispatcherPages pages{rig.context, window, dispatcher};
};

} // namespace

TEST_F(DispatcherPagesTest, ChosenPlanFileIsShownAndOperatorEditsTakeEffectAtTheNextSearch)
{
    auto *list = child<QPlainTextEdit>(key::CurrentPlanList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(list->toPlainText().isEmpty());

    // Both lines start after the rig's clock, which stands at 13.10.2010 12:00:00, so either could
    // still be armed.
    const QStringList plan{"13.10.10 12:30:00|k1|00|13.10.10 12:40:00", "13.10.10 13:00:00|s2|00|13.10.10 14:00:00"};
    textfile::writeLines(rig.folder.file("day.pln"), plan);
    click(key::ChoosePlanFileButton);
    QFileDialog *dialog = openDialog(key::PlanFileDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Файл диспетчера");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"План-файл (*.pln) (*.pln)"});
    EXPECT_EQ(dialog->defaultSuffix(), "pln");
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // The placeholder text names no file: the dialog starts in the program folder.
    EXPECT_EQ(QDir(dialog->directory()), QDir(rig.folder.path()));
    confirm(dialog, rig.folder.file("day.pln"));

    EXPECT_EQ(rig.field(key::PlanFilePath), rig.folder.file("day.pln"));
    // The two lines from the file give exactly two rows; the line end after the last one adds no
    // empty row.
    EXPECT_EQ(dispatcher.planList().rows(), plan);
    EXPECT_EQ(planListText(), plan);
    EXPECT_EQ(component(key::PlanFilePath)->toolTip(), rig.folder.file("day.pln"));

    // The operator puts an earlier line on top by hand; the search finds it.
    QTextCursor cursor(list->document());
    // A cursor made from a document stands at its beginning, so the text becomes the first line.
    // Its closing newline keeps it apart from the old first line.
    cursor.insertText("13.10.10 12:10:00|s1|00|13.10.10 12:20:00\n");
    EXPECT_EQ(dispatcher.planList().rows().first(), "13.10.10 12:10:00|s1|00|13.10.10 12:20:00");
    click(key::DispatcherStart);
    // At 12:00:00 the inserted 12:10:00 line is the first one ahead. Had the search used the rows
    // as loaded from the file, 12:30:00 would stand here.
    EXPECT_EQ(rig.field(key::CurrentPlanLine), "13.10.10 12:10:00|s1|00|13.10.10 12:20:00");
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);

    // The next choice starts in the folder of the file chosen last.
    click(key::ChoosePlanFileButton);
    dialog = openDialog(key::PlanFileDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()), QDir(rig.folder.path()));
    // A file that has gone by the time it is read: the general error handler, the list stays.
    emit dialog->fileSelected(rig.folder.file("gone.pln"));
    // The signal was emitted by hand, which does not close the dialog, so it is closed here
    // without choosing anything.
    dialog->reject();
    ASSERT_EQ(rig.notifier.errors.size(), 1u);
    EXPECT_TRUE(rig.notifier.errors[0].startsWith("Cannot open file \"" + rig.folder.file("gone.pln") + "\"."))
        << rig.notifier.errors[0].toStdString();
    // Two rows from the file and the one typed in: the failed read has neither emptied nor
    // replaced the list.
    EXPECT_EQ(dispatcher.planList().size(), 3);
}

TEST_F(DispatcherPagesTest, StopEmptiesTheShownListAndAStartWithoutAPlanSaysSo)
{
    // No plan has been chosen and no list is filled, so the start is refused with a message and
    // the dispatcher stays off.
    click(key::DispatcherStart);
    EXPECT_EQ(rig.notifier.messages, std::vector<QString>{noPlan});
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);

    rig.notifier.messages.clear();
    rig.writePlan({"13.10.10 12:30:00|k1|00|13.10.10 12:40:00"});
    // With this box on, the start button reads the named file itself; no dialog is needed to fill
    // the list.
    rig.fields.setOn(key::LoadPlanFile, true);
    click(key::DispatcherStart);
    EXPECT_EQ(planListText(), QStringList{"13.10.10 12:30:00|k1|00|13.10.10 12:40:00"});
    EXPECT_EQ(dispatcher.state(), DispatcherState::Armed);

    click(key::DispatcherStop);
    EXPECT_EQ(dispatcher.state(), DispatcherState::Off);
    EXPECT_TRUE(child<QPlainTextEdit>(key::CurrentPlanList)->toPlainText().isEmpty());
    // The path field still names plan.pln, but with the box off the start does not read it. It
    // finds the list that the stop has emptied and gives the message again.
    rig.fields.setOn(key::LoadPlanFile, false);
    click(key::DispatcherStart);
    // The messages were cleared before the successful start, so exactly one entry also shows that
    // neither that start nor the stop said anything.
    EXPECT_EQ(rig.notifier.messages, std::vector<QString>{noPlan});

    click(key::ExplainDispatcherButton);
    EXPECT_EQ(rig.notifier.messages.back(),
              "ЦУП= центр управления прокатом, содержит модули для автоматизации вывода информации.");
    click(key::HideMainWindowButton);
    // Only the last two calls are compared, because the starts and the stop above may have left
    // their own. The order counts: the control panel is shown before the main window is hidden.
    EXPECT_EQ(rig.view.calls.mid(rig.view.calls.size() - 2), (QStringList{"panel", "hide main"}));
}

TEST_F(DispatcherPagesTest, StringSlotsTakeTheirFileFromTheDialogAndShowTheirTextAsHint)
{
    const TextKey slot3 = key::StringFileSlots[2];
    EXPECT_TRUE(component(slot3)->toolTip().isEmpty());
    rig.folder.write("news.str", "1\r\n");

    // The slot field itself is the click target; it has no separate button for its dialog.
    click(slot3);
    QFileDialog *dialog = openDialog(key::StringSlotDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Файл строки для диспетчера");
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{"Строковые файлы (*.str) (*.str)", "Файлы титр (*.rtf) (*.rtf)", "Все (*.*)"}));
    confirm(dialog, rig.folder.file("news.str"));
    EXPECT_EQ(rig.field(slot3), rig.folder.file("news.str"));
    EXPECT_EQ(component(slot3)->toolTip(), rig.folder.file("news.str"));

    // A language file sets the hints; a slot keeps showing its path.
    rig.fields.setHint(slot3, "Файл строки 3");
    EXPECT_EQ(component(slot3)->toolTip(), rig.folder.file("news.str"));
    // The hint follows the field's text in both directions: emptying the slot removes the path and
    // does not bring back the hint set above.
    rig.fields.setText(slot3, "");
    EXPECT_TRUE(component(slot3)->toolTip().isEmpty());
    // The other slots are untouched.
    EXPECT_TRUE(rig.field(key::StringFileSlots[0]).isEmpty());
}

TEST_F(DispatcherPagesTest, PlannerEditorStartsWithTodaysLineAndAddsOnlyValidDateTimes)
{
    auto *editor = child<QLineEdit>(key::PlannerLineEditor);
    auto *list = child<QPlainTextEdit>(key::PlannerList);
    ASSERT_TRUE(editor && list);
    // The date is that of the simulated clock, the times are not, as the clock stands at 12:00:00.
    // displayText shows the blanks of the name part as underscores.
    EXPECT_EQ(editor->displayText(), "13.10.10 17:00:30|k1|00|13.10.10 17:00:30|имя_файла__________");
    // The same line as the planner takes it, with spaces where the editor displays underscores.
    EXPECT_EQ(pages.editorLine(), "13.10.10 17:00:30|k1|00|13.10.10 17:00:30|имя файла          ");

    // Day 32 fits the shape of the line but is no date, so the check has to look at the value and
    // not just at the digits.
    editor->setText("32.10.10 12:10:30|s1|00|13.10.10 13:50:30");
    click(key::PlannerAddButton);
    EXPECT_EQ(rig.notifier.messages, std::vector<QString>{badDateTime});
    EXPECT_TRUE(pages.planner().list().isEmpty());

    // A date picked in DateTimePicker4's calendar fills the editor with the template line.
    auto *templateDate = child<QDateEdit>(key::PlannerTemplateDate);
    ASSERT_NE(templateDate, nullptr);
    // Emitting the calendar's signal stands for the operator's click on a day, without opening the
    // popup. Both dates of the line take the picked day, and the name part becomes blank.
    emit templateDate->calendarWidget()->clicked(QDate(2010, 10, 14));
    EXPECT_EQ(pages.editorLine(), "14.10.10 17:00:00|k1|00|14.10.10 17:00:30|                   ");
    click(key::PlannerAddButton);
    // Still the one message from the refused line; the valid one is added silently.
    EXPECT_EQ(rig.notifier.messages.size(), 1u);
    ASSERT_EQ(pages.planner().list().size(), 1);
    EXPECT_TRUE(pages.planner().list().rows()[0].startsWith("14.10.10 17:00:00|k1|00|14.10.10 17:00:30"));
    EXPECT_EQ(list->toPlainText(), pages.planner().list().rows()[0]);
}

TEST_F(DispatcherPagesTest, DateReplacementUsesBothDateControls)
{
    auto *from = child<QDateEdit>(key::RedateFrom);
    auto *to = child<QDateEdit>(key::RedateTo);
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->text(), "13.10.10");
    EXPECT_EQ(to->displayFormat(), "dd.MM.yy");

    // The three lines cover the cases for a from date of 13.10.10: in both dates, in the stop
    // only, and in neither.
    child<QPlainTextEdit>(key::PlannerList)
        ->setPlainText("13.10.10 12:10:30|s1|00|13.10.10 13:50:30|news\n"
                       "12.10.10 23:00:00|k1|z0|13.10.10 01:00:00\n"
                       "15.10.10 12:00:00|w1|00|15.10.10 12:30:00\n");
    // The text ends with a newline, yet there are three rows and not four.
    EXPECT_EQ(pages.planner().list().size(), 3);
    to->setDate(QDate(2010, 10, 14));
    click(key::RedateButton);
    // One matching date is enough to set both: the second line has 13.10.10 only as its stop, and
    // its start moves from 12.10.10 to 14.10.10 as well. Times stay, the first line loses its
    // trailing name, and the third line is left alone.
    EXPECT_EQ(child<QPlainTextEdit>(key::PlannerList)->toPlainText(), "14.10.10 12:10:30|s1|00|14.10.10 13:50:30\n"
                                                                      "14.10.10 23:00:00|k1|z0|14.10.10 01:00:00\n"
                                                                      "15.10.10 12:00:00|w1|00|15.10.10 12:30:00");
}

TEST_F(DispatcherPagesTest, PlannerOpensAndSavesThroughItsDialogsAndAsksBeforeReplacing)
{
    rig.writePlan({"13.10.10 12:30:00|k1|00|13.10.10 12:40:00", "13.10.10 13:00:00|s2|00|13.10.10 14:00:00"});
    click(key::PlannerOpenButton);
    QFileDialog *open = openDialog(key::PlanFileDialog);
    ASSERT_NE(open, nullptr);
    confirm(open, rig.folder.file("plan.pln"));
    EXPECT_EQ(pages.planner().list().size(), 2);
    // Opening in the planner does not touch the dispatcher's plan.
    EXPECT_TRUE(dispatcher.planList().isEmpty());

    click(key::PlannerSaveButton);
    QFileDialog *save = openDialog(key::PlanSaveDialog);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), "Сохранить план-файл");
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(save->directory()), QDir(rig.folder.path()));
    EXPECT_EQ(save->nameFilters(), QStringList{"Файлы диспетчера(*.pln) (*.pln)"});
    accept(save); // the proposed name as it stands
    // The proposed name carries the date 13.10.10 without its dots. Every line is written with CR
    // LF, the last one too.
    EXPECT_EQ(rig.folder.read("pz131010.pln"),
              "13.10.10 12:30:00|k1|00|13.10.10 12:40:00\r\n13.10.10 13:00:00|s2|00|13.10.10 14:00:00\r\n");
    // No file of that name existed, so there was nothing to ask about.
    EXPECT_TRUE(rig.notifier.questions.empty());

    // With an empty list, a save that went ahead despite the refusal would leave an empty file,
    // and the last check of this test would notice it.
    pages.planner().list().clear();
    // Set before the dialog is accepted, because the question is asked and answered while accept
    // runs.
    rig.notifier.answer = Answer::No;
    click(key::PlannerSaveButton);
    save = openDialog(key::PlanSaveDialog);
    ASSERT_NE(save, nullptr);
    accept(save);
    EXPECT_EQ(rig.notifier.questions, std::vector<QString>{"ВНИМАНИЕ: Заменить существующий файл ?"});
    EXPECT_EQ(rig.notifier.messages, std::vector<QString>{"План-файл не создан!"});
    EXPECT_FALSE(rig.folder.read("pz131010.pln").isEmpty());
}

TEST_F(DispatcherPagesTest, HelpButtonShowsTheHelpOverTheListAndHidesItAgain)
{
    // The stack is looked up by its plain object name, while its two pages are found through their
    // keys.
    auto *stack = window.findChild<QStackedWidget *>("PlannerListOrHelp");
    ASSERT_NE(stack, nullptr);
    auto *help = child<QPlainTextEdit>(key::PlannerHelpText);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->toPlainText().contains("13.10.10 12:10:30|s1|00|13.10.10 13:50:30"));
    EXPECT_EQ(stack->currentWidget(), child<QPlainTextEdit>(key::PlannerList));
    click(key::PlannerHelpButton);
    EXPECT_EQ(stack->currentWidget(), help);
    click(key::PlannerHelpButton);
    EXPECT_EQ(stack->currentWidget(), child<QPlainTextEdit>(key::PlannerList));
}

TEST_F(DispatcherPagesTest, PinTestsActOnlyWhilePortControlIsAllowed)
{
    // Data pins 2 to 9 of a parallel port carry bits 0 to 7, so pin n is bit n - 2: pin 3 is 0x02
    // and pin 9 is 0x80.
    rig.fields.setNumber(key::StringTestPin, 3);
    rig.fields.setNumber(key::SignalPin, 9);
    // One bit is already set, so the 0x00 expected after ticking the box is a real change.
    rig.port.data = 0x10;
    click(key::StringPinOnButton);
    click(key::ClipPinOnButton);
    EXPECT_TRUE(rig.port.written.empty());

    // Ticking the box clears every pin.
    click(key::AllowPortControl);
    ASSERT_TRUE(rig.fields.isOn(key::AllowPortControl));
    EXPECT_EQ(rig.port.written, std::vector<quint8>{0x00});

    struct Case {
        const char *button;
        quint8 after;
    };
    // The cases build on each other and must stay in this order. Each click changes its own bit
    // and keeps the other: 0x02, then 0x02 with 0x80 is 0x82, then without 0x02 it is 0x80, then
    // 0x00.
    const Case cases[] = {{key::StringPinOnButton, 0x02},
                          {key::ClipPinOnButton, 0x82},
                          {key::StringPinOffButton, 0x80},
                          {key::ClipPinOffButton, 0x00}};
    for (const Case &c : cases) {
        click(c.button);
        EXPECT_EQ(rig.port.written.back(), c.after) << c.button;
    }

    // Unticking writes nothing; the tests are switched off again.
    const size_t writes = rig.port.written.size();
    click(key::AllowPortControl);
    click(key::ClipPinOnButton);
    EXPECT_EQ(rig.port.written.size(), writes);

    // A port that cannot be reached is reported, not thrown out of the click.
    rig.fields.setOn(key::AllowPortControl, true);
    // Set after the box is ticked, so that it is the pin test that meets the failing port.
    rig.port.failing = true;
    click(key::ClipPinOnButton);
    // The failure arrives as an ordinary message, not through the error handler that took the
    // missing plan file.
    EXPECT_EQ(rig.notifier.messages,
              std::vector<QString>{"Нет доступа к параллельному порту /dev/parport0: Permission denied"});
}

TEST_F(DispatcherPagesTest, ClickOnAFrequencyFieldSoundsItsTone)
{
    rig.fields.setText(key::StartToneHz, "350");
    rig.fields.setText(key::StopToneHz, "450");
    rig.fields.setText(key::ToneLengthMs, "150");
    struct Case {
        const char *field;
        int hz;
    };
    // Only the two plain tone fields are set by this test. The string fields sound 100 and 200 as
    // they stand at the start, and the slide fields sound the same 350 and 450 as the plain ones.
    const Case cases[] = {{key::StringStartToneHz, 100}, {key::StringStopToneHz, 200}, {key::StartToneHz, 350},
                          {key::StopToneHz, 450},        {key::SlideStartToneHz, 350}, {key::SlideStopToneHz, 450}};
    for (const Case &c : cases) {
        // Cleared for each field, so the comparison below proves exactly one tone per click.
        rig.speaker.started.clear();
        click(c.field);
        EXPECT_EQ(rig.speaker.started, std::vector<int>{c.hz}) << c.field;
        EXPECT_EQ(rig.speaker.playingHz, c.hz);
        // Exactly the tone length set above; at 150 ms the tone must already be off, and the next
        // case begins in silence.
        rig.clock.advance(150);
        EXPECT_EQ(rig.speaker.playingHz, 0) << c.field;
    }

    // The text is turned into a number before the speaker is touched, so a bad value gives an
    // error and no tone.
    rig.fields.setText(key::StringStopToneHz, "2x0");
    rig.speaker.started.clear();
    click(key::StringStopToneHz);
    EXPECT_TRUE(rig.speaker.started.empty());
    EXPECT_EQ(rig.notifier.errors, std::vector<QString>{"'2x0' is not a valid integer value"});
}
