// The start-up routine and the ways out, on the whole program in-process.

#include "main/shell.h"

#include "settings/keys.h"
#include "app/settings_file.h"
#include "app/window_notifier.h"
#include "common/colour.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "in_process_program.h"
#include "main/screen_status_source.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <optional>

#include <gtest/gtest.h>

using namespace kadrel;

using Program = test::InProcessProgram;

// Nothing is written to the folder before the start, so the program meets it without settings
// files.
TEST(Shell, FirstStartShowsTheDamagedSettingsMessageOnceAndKeepsDefaults)
{
    Program p;
    p.start();
    p.shell->initial();
    const QString damaged = QString::fromUtf8(damagedSettingsMessage);
    // Counted rather than searched for: a second showing of the same message must fail too.
    EXPECT_EQ(std::count(p.notifier.messages.begin(), p.notifier.messages.end(), damaged), 1);
    EXPECT_EQ(p.shell->fields().number(key::TickerPauseMs), 2);
    EXPECT_EQ(p.shell->mainWindow().windowTitle(), QStringLiteral("   Kadrel  v. 7.9.10"));

    // Exiting writes both settings files and the panel's phrases.
    p.shell->saveSettings();
    EXPECT_TRUE(QFileInfo::exists(p.folder.file("kadrel.cfg")));
    EXPECT_TRUE(QFileInfo::exists(p.folder.file("kadrel_lang.cfg")));
    EXPECT_EQ(textfile::readLines(p.folder.file("panel.txt"), textfile::settingsFileMaxBytes),
              QStringList{QStringLiteral("Вышла новая версия Kadrel7!!")});
}

// Two starts share one Program: the shell is destroyed and built again, while the folder with its
// files and the notifier stay. What the second shell knows of the first can come only from the
// saved files.
TEST(Shell, SavedSettingsAreAppliedAtTheNextStart)
{
    Program p;
    p.start();
    p.shell->initial();
    p.shell->fields().setNumber(key::TickerPauseMs, 7);
    p.shell->fields().setText(key::StartStringFile, p.folder.file("block.str"));
    p.shell->saveSettings();
    p.shell.reset();
    // The first start has reported its missing settings; cleared here, so that the check below
    // sees the second start alone.
    p.notifier.messages.clear();

    p.start();
    p.shell->initial();
    EXPECT_TRUE(p.notifier.messages.empty());
    EXPECT_EQ(p.shell->fields().number(key::TickerPauseMs), 7);
    // The dispatcher's slot 0 is the start string file.
    EXPECT_EQ(p.shell->fields().text(key::StringFileSlots[9]), p.folder.file("block.str"));
}

// The first start only prepares the settings files and never calls initial(); the second start is
// the one under test, since it reads the dispatcher's switches from the files as a user's start
// does.
TEST(Shell, ImmediateStartWithTheDispatcherOnArmsItAndRunsTheString)
{
    Program p;
    // The fields are the start time, the output letter with its slot number, a third field and the
    // end time. "s1" names output "s" and string file slot 1.
    p.folder.write("plan.pln", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\r\n");
    p.start();
    p.shell->fields().setOn(key::DispatcherOn, true);
    p.shell->fields().setOn(key::LoadPlanFile, true);
    p.shell->fields().setText(key::PlanFilePath, p.folder.file("plan.pln"));
    p.shell->saveSettings();
    p.shell.reset();

    p.start();
    p.shell->initial();
    ASSERT_TRUE(p.shell->immediateStart());
    EXPECT_TRUE(p.shell->engine().isRunning());
    EXPECT_TRUE(p.shell->engine().isLoopActive());
    p.clock.advance(100); // DispStartT's 10 ms start cycle runs the restart handling: a search
    // Armed means the search has found the line and waits for its time. The field then holds the
    // plan line as written, without its line end.
    EXPECT_EQ(p.shell->dispatcher().state(), DispatcherState::Armed);
    EXPECT_EQ(p.shell->fields().text(key::CurrentPlanLine), "13.10.10 12:10:30|s1|00|13.10.10 13:50:30");
}

// The failure is met at the planned start, not when the settings are loaded, so the clock has to
// pass the start time before anything is checked.
TEST(Shell, TheDispatcherReportsAStringFileWithACapitalExtensionAsNotLoaded)
{
    Program p;
    p.folder.write("plan.pln", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\r\n");
    p.folder.write("news.TXT", "^1\r\n~0\r\n!01.01.30\r\n1News\r\n");
    p.start();
    p.shell->fields().setOn(key::DispatcherOn, true);
    p.shell->fields().setOn(key::LoadPlanFile, true);
    p.shell->fields().setText(key::PlanFilePath, p.folder.file("plan.pln"));
    // Entry 0 is slot 1, the one that "s1" in the plan line refers to.
    p.shell->fields().setText(key::StringFileSlots[0], p.folder.file("news.TXT"));
    p.shell->saveSettings();
    p.shell.reset();

    p.start();
    p.shell->initial();
    // Taken before the start, to show that a file that is not loaded leaves the lines in place.
    const QStringList before = p.shell->block().texts();
    p.notifier.messages.clear();
    p.clock.advance(11 * 60 * 1000); // past the start at 12:10:30
    EXPECT_EQ(p.shell->fields().text(key::StartStringFile), p.folder.file("news.TXT"));
    // The whole list is compared: the failure is told once, and nothing else is reported in those
    // eleven minutes.
    EXPECT_EQ(p.notifier.messages, std::vector<QString>{QStringLiteral("Ошибка загрузки файла строки!!")});
    EXPECT_EQ(p.shell->block().texts(), before);
}

TEST(Shell, TheScreenStatusTellsOnAirAndLatenessOnlyOfLinesTheDispatcherStarted)
{
    Program p;
    const QString line = QStringLiteral("13.10.10 12:10:30|s1|00|13.10.10 13:50:30");
    p.folder.write("plan.pln", (line + QStringLiteral("\r\n")).toLatin1());
    p.start();
    // The reference belongs to the first shell and must not be used after the reset below; the
    // second start takes its own.
    Fields &saved = p.shell->fields();
    saved.setOn(key::DispatcherOn, true);
    saved.setOn(key::LoadPlanFile, true);
    saved.setText(key::PlanFilePath, p.folder.file("plan.pln"));
    // A start's fields as the settings file brings them back: the built-in sample line of 2010.
    saved.setText(key::CurrentPlanLine, QStringLiteral("24.02.10 16:30:30|s1|00|24.02.10 16:30:30"));
    saved.setText(key::StringSlot, QStringLiteral("1"));
    saved.setText(key::StringStartedAt, QStringLiteral("24.02.2010 16:30:30"));
    p.shell->saveSettings();
    p.shell.reset();

    p.start();
    p.shell->initial();
    Fields &fields = p.shell->fields();
    // Neither the restored fields nor this edit stems from a start by the dispatcher, so the
    // status must not work out a lateness from them.
    fields.setText(key::StringStartedAt, QStringLiteral("13.10.2010 12:00:00")); // an edit by hand
    ScreenState state = p.shell->screenStatus().state();
    // The value in the message is read only when the check fails, which is just when there is one.
    EXPECT_FALSE(state.lastStartLatenessMs.has_value()) << *state.lastStartLatenessMs;
    EXPECT_EQ(state.onAirLine, QString());
    EXPECT_TRUE(state.outputs.empty());
    // Absent values stay in the JSON as null, so a reader finds the same keys whether or not a
    // line is on air.
    const QByteArray json = screenstatus::toJson(state);
    EXPECT_TRUE(json.contains("\"onAir\":null") && json.contains("\"lastStartLatenessMs\":null")) << json.data();

    p.clock.advance(11 * 60 * 1000); // past the start at 12:10:30
    state = p.shell->screenStatus().state();
    // Has to stop the test on failure, because the next lines read the value.
    ASSERT_TRUE(state.lastStartLatenessMs.has_value());
    EXPECT_GE(*state.lastStartLatenessMs, 0);
    // The clock moves eleven minutes in one call, yet the lateness stays below a second: it is
    // measured when the start happens, not when the advance is over.
    EXPECT_LT(*state.lastStartLatenessMs, 1000);
    EXPECT_EQ(state.onAirLine, line);
    ASSERT_EQ(state.outputs.size(), 1u);
    EXPECT_EQ(state.outputs[0].letter, QStringLiteral("s"));

    // Stopping by the button takes the line off the air at once; no clock step is needed before
    // the status shows it.
    p.shell->dispatcher().stopButton();
    state = p.shell->screenStatus().state();
    EXPECT_EQ(state.onAirLine, QString());
    EXPECT_TRUE(state.outputs.empty());
}

// The path is changed after initial(), so it is the immediate start that meets the missing file.
// It must return false and leave the loop off.
TEST(Shell, ImmediateStartFailsWhenTheStartStringFileCannotBeRead)
{
    Program p;
    p.start();
    p.shell->initial();
    p.shell->fields().setText(key::StartStringFile, p.folder.file("missing.str"));
    EXPECT_FALSE(p.shell->immediateStart());
    EXPECT_FALSE(p.shell->engine().isLoopActive());
}

// The two calls with "one" share a box and "two" gets its own, so two are open. Closing a box
// frees its text to be shown again.
TEST(WindowNotifier, ShowsAnIdenticalTextOnlyOnceWhileItIsOpen)
{
    WindowNotifier notifier;
    notifier.message("one");
    notifier.message("one");
    notifier.error("two");
    EXPECT_EQ(notifier.openCount(), 2);
    // The notifier gives no access to its boxes here, so the box is looked for among all top-level
    // windows of the application and picked by its text.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == "one")
            box->done(0);
    EXPECT_EQ(notifier.openCount(), 1);
    notifier.message("one");
    EXPECT_EQ(notifier.openCount(), 2);
}

namespace {

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines are
// kept in a global. Each test that uses it clears it first.
QStringList operatorLines;

// Other categories are dropped, so Qt's own warnings do not disturb the counts.
void keepOperatorLines(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QLatin1String(context.category) == QLatin1String("kadrel.operator"))
        operatorLines.append(text);
}

// Searches the whole application, not one notifier. The object name tells the kinds apart:
// "notice" for messages and errors, "question" for what ask() shows.
std::vector<QMessageBox *> visibleBoxes(const char *objectName)
{
    std::vector<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->objectName() == objectName)
            boxes.push_back(box);
    return boxes;
}

// Boxes an earlier test left open.
void closeAllBoxes()
{
    // visibleBoxes() returns a list of its own, so closing boxes does not disturb the loop over
    // it.
    for (const char *name : {"notice", "question"})
        for (QMessageBox *box : visibleBoxes(name))
            box->done(0);
}

} // namespace

TEST(WindowNotifier, OpenBoxesStandApartAndAtMostAHandfulAreOpen)
{
    closeAllBoxes();
    operatorLines.clear();
    // The handler is process-wide, so the former one is kept and put back at the end. The inner
    // block ends the notifier before that.
    const QtMessageHandler previous = qInstallMessageHandler(keepOperatorLines);
    {
        WindowNotifier notifier;
        // Three more than may be open: the texts run from 0 to maxOpen + 2, so the first ones have
        // to give way to the last.
        const int sent = WindowNotifier::maxOpen + 3;
        for (int i = 0; i < sent; ++i)
            notifier.message(QStringLiteral("text %1").arg(i));
        // The log does not depend on the boxes: texts whose box has given way are in it as well.
        EXPECT_EQ(operatorLines.size(), sent) << "every text is logged";
        EXPECT_EQ(notifier.openCount(), WindowNotifier::maxOpen);
        const std::vector<QMessageBox *> boxes = visibleBoxes("notice");
        ASSERT_EQ(int(boxes.size()), WindowNotifier::maxOpen);
        QSet<QString> texts;
        for (QMessageBox *box : boxes) {
            texts.insert(box->text());
            for (QMessageBox *other : boxes) {
                // A box would always intersect itself. The frame geometry includes the title bar,
                // so the windows must be apart with their decorations.
                if (other != box) {
                    EXPECT_FALSE(other->frameGeometry().intersects(box->frameGeometry())) << "one box hides another";
                }
            }
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("text %1").arg(sent - 1))) << "the newest is shown";
        EXPECT_FALSE(texts.contains(QStringLiteral("text 0"))) << "the oldest gave way";
        for (QMessageBox *box : boxes)
            box->done(0);
        EXPECT_EQ(notifier.openCount(), 0);
    }
    qInstallMessageHandler(previous);
}

// errorFrom() names the source of a failure, and errors of one source share a box even if their
// texts differ. Plain messages share a box only if the text is the same.
TEST(WindowNotifier, ARepeatingFailureKeepsOneBoxWithItsLatestTextAndARepeatCount)
{
    closeAllBoxes();
    operatorLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepOperatorLines);
    {
        WindowNotifier notifier;
        // The four texts differ in their file name only: "1405" gives 201002131405.csv, and so on
        // to 201002131420.csv.
        for (const char *minute : {"1405", "1410", "1415", "1420"})
            notifier.errorFrom("protocol file",
                               QStringLiteral("Cannot create file \"/gone/20100213%1.csv\". No such file").arg(minute));
        notifier.message("Ошибка загрузки файла строки!!");
        notifier.message("Ошибка загрузки файла строки!!");
        // Four errors and two messages make six log lines but only two boxes.
        EXPECT_EQ(operatorLines.size(), 6) << "every occurrence is logged";
        EXPECT_EQ(notifier.openCount(), 2);
        for (QMessageBox *box : visibleBoxes("notice")) {
            if (box->text().startsWith("Cannot create file")) {
                EXPECT_EQ(box->text(), "Cannot create file \"/gone/201002131420.csv\". No such file");
                // The first showing is not a repeat: four errors give 3, and two equal messages
                // give 1.
                EXPECT_EQ(box->informativeText(), WindowNotifier::repeatsText(3));
                // The literal pins the wording itself, which comparing with repeatsText() alone
                // would not.
                EXPECT_EQ(box->informativeText(), "Повторов: 3");
            } else {
                EXPECT_EQ(box->text(), "Ошибка загрузки файла строки!!");
                EXPECT_EQ(box->informativeText(), "Повторов: 1");
            }
            box->done(0);
        }
    }
    qInstallMessageHandler(previous);
}

TEST(WindowNotifier, AsksWithTheButtonsTheQuestionNames)
{
    struct Case {
        Buttons buttons;
        QMessageBox::StandardButton agree;
        QMessageBox::StandardButton refuse;
    };
    closeAllBoxes();
    WindowNotifier notifier;
    for (const Case &c : {Case{Buttons::OkCancel, QMessageBox::Ok, QMessageBox::Cancel},
                          Case{Buttons::YesNo, QMessageBox::Yes, QMessageBox::No}}) {
        for (const bool agreeing : {true, false}) {
            // New and empty in each round, so a callback that is not called fails the comparison
            // instead of passing on an older answer.
            std::optional<Answer> answer;
            notifier.ask("Выход из программы", "Вы уверенны,что программа должна быть закрыта?", c.buttons,
                         [&answer](Answer a) { answer = a; });
            const std::vector<QMessageBox *> boxes = visibleBoxes("question");
            // Exactly one also shows that the question of the round before closed at its click.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]->standardButtons(), QMessageBox::StandardButtons(c.agree | c.refuse));
            // The agreeing button is the default, so the Enter key agrees.
            EXPECT_EQ(boxes[0]->defaultButton(), boxes[0]->button(c.agree));
            // click() acts at once, so the answer is there on the next line without running an
            // event loop. Ok and Yes both arrive as Answer::Yes, Cancel and No as Answer::No.
            boxes[0]->button(agreeing ? c.agree : c.refuse)->click();
            EXPECT_EQ(answer, agreeing ? Answer::Yes : Answer::No);
        }
    }
}

// The save button and the exit are tried in turn on the same recorded lines, so the file that
// appears can only come from the exit.
TEST(Shell, ProtocolRecordsAreWrittenOnTheWayOutNotByTheSaveButtons)
{
    Program p;
    p.start();
    p.shell->initial();
    p.shell->fields().setOn(key::ProtocolWriting, true);
    p.shell->fields().setText(key::ProtocolFolder, p.folder.path() + "protocol");
    // The folder exists before the string runs, so an empty listing means that no record was
    // written, not that there was nowhere to write.
    QDir().mkpath(p.folder.path() + "protocol");
    ASSERT_TRUE(p.shell->immediateStart());
    p.clock.advance(100); // the first lines are shown and recorded
    ASSERT_TRUE(p.shell->block().countsEqual());
    const QDir protocols(p.folder.path() + "protocol", "*.csv");
    test::click(p.shell->mainWindow().component(key::SaveSettingsButtons[0])); // "Сохранить настройки"
    EXPECT_TRUE(protocols.entryList().isEmpty());
    p.shell->exitProgram();
    // QDir keeps the listing it has read; without the refresh the check would see the empty one
    // from before the exit.
    protocols.refresh();
    ASSERT_EQ(protocols.entryList().size(), 1);
    EXPECT_FALSE(textfile::readLines(protocols.filePath(protocols.entryList().first()), textfile::contentFileMaxBytes)
                     .isEmpty());
}

// The permission is saved by a first start, so that the second finds it already given in its
// settings.
TEST(Shell, AStartWithPortControlAllowedOpensThePortAndLeavesEveryPinAsItWas)
{
    Program p;
    p.start();
    p.shell->fields().setOn(key::AllowPortControl, true);
    p.shell->saveSettings();
    p.shell.reset();

    // 0x85 is 1000 0101 in binary: bits 0, 2 and 7 are set, and data bit n is on pin n + 2.
    p.port.data = 0x85; // equipment on pins 2, 4 and 9 is running
    p.start();
    p.shell->initial();
    // One read and no write: even writing back the same value would fail the next check.
    EXPECT_EQ(p.port.reads, 1);
    EXPECT_TRUE(p.port.written.empty());
    EXPECT_EQ(p.port.data, 0x85);
}

// On a first start the fields' texts and the look in use differ: the field already says 84214
// while the window is silver. Saving and starting again brings the two together.
TEST(Shell, AFirstStartWithoutSettingsRunsTheStringInTheFieldsBuiltInLookUntilASaveAndRestart)
{
    Program p;
    p.folder.write("block.txt", "1Строка\r\n");
    p.start();
    p.shell->initial();
    p.shell->fields().setText(key::StartStringFile, p.folder.file("block.txt"));
    ASSERT_TRUE(p.shell->immediateStart());
    EXPECT_EQ(p.shell->tickerWindow().background(), QColor(192, 192, 192)); // silver, not the text 84214
    const QFont font = p.shell->engine().drawingFont();
    EXPECT_EQ(font.family(), "Lucida Console");
    EXPECT_EQ(font.pointSize(), 36);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(p.shell->engine().fontColour(), QColor(255, 255, 0));
    EXPECT_EQ(p.shell->fields().text(key::BackgroundColour), "84214");
    p.shell->saveSettings();
    p.shell.reset();

    p.start();
    p.shell->initial();
    ASSERT_TRUE(p.shell->immediateStart());
    // 84214 is 0x0148F6; read as blue, green, red that is blue 1, green 72 and red 246.
    EXPECT_EQ(p.shell->tickerWindow().background(), colourFromBgr(84214));
    EXPECT_EQ(p.shell->engine().drawingFont().family(), "Verdana");
    EXPECT_EQ(p.shell->engine().drawingFont().pointSize(), 32);
}

TEST(Shell, AFieldKeepsACharacterTheFileCannotHoldAndWarnsOnceWhileItIsThere)
{
    Program p;
    p.start();
    p.shell->initial();
    p.notifier.messages.clear();
    Fields &fields = p.shell->fields();
    const std::vector<QString> once{QStringLiteral("В поле SCEdit41 есть символ 'ö' (U+00F6), которого нет в кодировке "
                                                   "Windows-1251: в файле kadrel.cfg на его месте будет «?».")};
    // The character is present in both texts, so the second change brings no new warning.
    fields.setText(key::ClockText, QStringLiteral("Zeit in Köln"));
    fields.setText(key::ClockText, QStringLiteral("Zeit in Köln "));
    EXPECT_EQ(fields.text(key::ClockText), QStringLiteral("Zeit in Köln "));
    EXPECT_EQ(p.notifier.messages, once);

    // Windows-1251 has both № and €, so this text brings no warning and ends the earlier case. The
    // "ö" in the next text is then new and is told again, which makes two messages.
    fields.setText(key::ClockText, QStringLiteral("Время №1 €"));
    fields.setText(key::ClockText, QStringLiteral("Köln"));
    EXPECT_EQ(p.notifier.messages.size(), 2u) << "told again once it came back";
}
