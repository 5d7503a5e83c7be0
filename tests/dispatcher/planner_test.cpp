// The planner: template lines, validation, date replacement, open and save
// with the overwrite question, and the line editor's input mask.

#include "settings/keys.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "common/text_file.h"
#include "dispatcher/planner.h"
#include "dispatcher_rig.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

// Drives a Planner against a simulated clock, a recording notifier, real fields and a temporary
// program folder. Edits go through the planner's list, and what the user would see is read back
// from the notifier's messages, questions and errors. Saving and opening work on files in the
// folder, so the bytes on disk can be compared too. The last test needs no fixture, since it only
// puts the planner's static mask and conversion to work on a line edit.
struct PlannerPage : ::testing::Test {
    SimulatedClock clock{at("13.10.2010 09:00:00")};
    RecordingNotifier notifier;
    Fields fields{componentTable()};
    ProgramFolder folder;
    // Declared last because it is built from the four members above: members are constructed in
    // declaration order and destroyed in reverse.
    Planner planner{Context{clock, notifier, fields, folder.path()}};
};

} // namespace

TEST_F(PlannerPage, TemplateAndFirstLinesCarryTheChosenDate)
{
    EXPECT_EQ(Planner::templateLine(QDate(2010, 10, 13)), "13.10.10 17:00:00|k1|00|13.10.10 17:00:30");
    // The first editor line begins where the template line stops: the template runs from 17:00:00
    // to 17:00:30, so start and stop both show 17:00:30.
    EXPECT_EQ(planner.initialEditorText(), "13.10.10 17:00:30|k1|00|13.10.10 17:00:30|имя файла");
    // The digits are day, month and two-digit year of the clock's date, 13.10.2010.
    EXPECT_EQ(planner.proposedFileName(), "pz131010");
}

TEST_F(PlannerPage, AddAcceptsOnlyValidStartAndStop)
{
    EXPECT_TRUE(planner.add("13.10.10 12:10:30|s1|00|13.10.10 13:50:30"));
    EXPECT_FALSE(planner.add("32.10.10 12:10:30|s1|00|13.10.10 13:50:30"));
    EXPECT_FALSE(planner.add("13.10.10 12:10:30|s1|00|13.10.10 25:50:30"));
    // An editor line whose stop was left unfilled is refused like a wrong date, so a half-typed
    // line cannot enter the plan.
    EXPECT_FALSE(planner.add(Planner::lineFromEditor("13.10.10 12:10:30|s1|00|__.__.__ __:__:__|")));
    EXPECT_EQ(planner.list().rows(), QStringList{"13.10.10 12:10:30|s1|00|13.10.10 13:50:30"});
    // One message for each of the three refusals, and none for the accepted line.
    EXPECT_EQ(notifier.messages, std::vector<QString>(3, "Ошибка в заданном значении даты или времени."));
}

TEST_F(PlannerPage, DateReplacementSetsBothDatesAndDropsTheComment)
{
    // The second row matches 13.10.10 only in its stop, yet both its dates change; the third
    // matches in neither and stays as it is. Times, type and hold fields are kept.
    planner.list().setRows({"13.10.10 12:10:30|s1|00|13.10.10 13:50:30|news",
                            "12.10.10 23:00:00|k1|z0|13.10.10 01:00:00", "15.10.10 12:00:00|w1|00|15.10.10 12:30:00"});
    planner.replaceDate(QDate(2010, 10, 13), QDate(2010, 10, 14));
    EXPECT_EQ(planner.list().rows(),
              (QStringList{"14.10.10 12:10:30|s1|00|14.10.10 13:50:30", "14.10.10 23:00:00|k1|z0|14.10.10 01:00:00",
                           "15.10.10 12:00:00|w1|00|15.10.10 12:30:00"}));
}

TEST_F(PlannerPage, SaveAsksBeforeReplacingAFile)
{
    planner.list().setRows({"13.10.10 12:10:30|s1|00|13.10.10 13:50:30|новости"});
    const QString path = folder.file("pz131010.pln");
    planner.save(path);
    // The file is written in code page 1251, and the last row gets a line end as well.
    EXPECT_EQ(folder.read("pz131010.pln"), textfile::toCp1251("13.10.10 12:10:30|s1|00|13.10.10 13:50:30|новости\r\n"));
    EXPECT_TRUE(notifier.questions.empty());

    planner.list().setRows({"14.10.10 12:00:00|k1|00|14.10.10 12:30:00"});
    // Answering No must leave the old file's bytes alone; the user is told that no plan-file was
    // made.
    notifier.answer = Answer::No;
    planner.save(path);
    EXPECT_EQ(notifier.questions, std::vector<QString>{"ВНИМАНИЕ: Заменить существующий файл ?"});
    EXPECT_EQ(notifier.questionButtons, std::vector<Buttons>{Buttons::YesNo});
    EXPECT_EQ(notifier.messages, std::vector<QString>{"План-файл не создан!"});
    EXPECT_EQ(folder.read("pz131010.pln"), textfile::toCp1251("13.10.10 12:10:30|s1|00|13.10.10 13:50:30|новости\r\n"));

    notifier.answer = Answer::Yes;
    planner.save(path);
    EXPECT_EQ(folder.read("pz131010.pln"), "14.10.10 12:00:00|k1|00|14.10.10 12:30:00\r\n");

    // The folder does not exist, so creating the file fails. The failure goes to the notifier
    // instead of leaving save() as an exception.
    planner.save(folder.file("missing/pz.pln"));
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_TRUE(notifier.errors[0].startsWith("Cannot create file"));
}

TEST_F(PlannerPage, OpenReplacesTheListAndAFailedOpenKeepsIt)
{
    folder.write("old.pln",
                 "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\r\n13.10.10 14:00:00|k1|00|13.10.10 14:30:00\r\n");
    planner.list().setRows({"x"});
    planner.open(folder.file("old.pln"));
    EXPECT_EQ(planner.list().size(), 2);
    // PlanList::load throws on a missing file, while open() turns this into one notifier error and
    // keeps the two rows.
    planner.open(folder.file("none.pln"));
    EXPECT_EQ(planner.list().size(), 2);
    EXPECT_EQ(notifier.errors.size(), 1u);
}

TEST_F(PlannerPage, HelpToggles)
{
    bool shown = false;
    QObject::connect(&planner, &Planner::helpVisibleChanged, [&](bool visible) { shown = visible; });
    planner.toggleHelp();
    EXPECT_TRUE(shown && planner.isHelpVisible());
    planner.toggleHelp();
    // With the or, both the last signal and the stored state have to be false for this to pass.
    EXPECT_FALSE(shown || planner.isHelpVisible());
    EXPECT_TRUE(fields.text(key::PlannerHelpText).contains("13.10.10 12:10:30|s1|00|13.10.10 13:50:30"));
}

TEST(PlannerEditorMask, TakesAPlanLineAndReadsBlanksAsSpaces)
{
    // A line edit is a widget, so a QApplication must already exist when this test runs.
    QLineEdit editor;
    editor.setInputMask(Planner::editorInputMask());
    EXPECT_EQ(editor.maxLength(), Planner::EditorMaxLength);
    EXPECT_EQ(editor.displayText(), "__.__.__ __:__:__|__|__|__.__.__ __:__:__|___________________");

    editor.setText("13.10.10 12:10:30|s1|00|13.10.10 13:50:30|новости2010");
    // displayText() keeps the unfilled places, whereas text() drops them under a mask and would
    // shift the positions that PlanLine relies on. The eleven characters of the comment are
    // therefore followed by spaces up to the mask's end.
    EXPECT_EQ(Planner::lineFromEditor(editor.displayText()),
              "13.10.10 12:10:30|s1|00|13.10.10 13:50:30|новости2010        ");
    // A letter typed into the date skips the digit places to the type letter's place.
    editor.clear();
    editor.setCursorPosition(0);
    // The digit places refuse k, so it lands at place 18, where the type letter is read, and the
    // slot place after it stays empty.
    editor.insert("k");
    EXPECT_EQ(Planner::lineFromEditor(editor.displayText()),
              "  .  .     :  :  |k |  |  .  .     :  :  |                   ");
}
