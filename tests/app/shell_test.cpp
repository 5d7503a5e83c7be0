// The start-up routine and the ways out, on the whole program in-process.

#include "main/shell.h"

#include "app/keys.h"
#include "app/settings_file.h"
#include "app/window_notifier.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "ticker/ticker_engine.h"
#include "in_process_program.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace kadrel;

using Program = test::InProcessProgram;

TEST(Shell, FirstStartShowsTheDamagedSettingsMessageOnceAndKeepsDefaults)
{
    Program p;
    p.start();
    p.shell->initial();
    const QString damaged = QString::fromUtf8(damagedSettingsMessage);
    EXPECT_EQ(std::count(p.notifier.messages.begin(), p.notifier.messages.end(), damaged), 1);
    EXPECT_EQ(p.shell->fields().number(key::TickerPauseMs), 2);
    EXPECT_EQ(p.shell->mainWindow().windowTitle(), QStringLiteral("   Kadrel  v. 7.9.10"));

    // Exiting writes both settings files and the panel's phrases.
    p.shell->exiting();
    EXPECT_TRUE(QFileInfo::exists(p.folder.file("kadrel.cfg")));
    EXPECT_TRUE(QFileInfo::exists(p.folder.file("kadrel_lang.cfg")));
    EXPECT_EQ(textfile::readLines(p.folder.file("panel.txt")), QStringList{QStringLiteral("Вышла новая версия Kadrel7!!")});
}

TEST(Shell, SavedSettingsAreAppliedAtTheNextStart)
{
    Program p;
    p.start();
    p.shell->initial();
    p.shell->fields().setNumber(key::TickerPauseMs, 7);
    p.shell->fields().setText(key::StartStringFile, p.folder.file("block.str"));
    p.shell->exiting();
    p.shell.reset();
    // The first start found no settings file and left its message here; without this the check for
    // an empty list would fail.
    p.notifier.messages.clear();

    p.start();
    p.shell->initial();
    EXPECT_TRUE(p.notifier.messages.empty());
    EXPECT_EQ(p.shell->fields().number(key::TickerPauseMs), 7);
    // The dispatcher's slot 0 is the start string file.
    EXPECT_EQ(p.shell->fields().text(key::StringFileSlots[9]), p.folder.file("block.str"));
}

TEST(Shell, ImmediateStartWithTheDispatcherOnArmsItAndRunsTheString)
{
    Program p;
    p.folder.write("plan.pln", "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\r\n");
    p.start();
    p.shell->fields().setOn(key::DispatcherOn, true);
    p.shell->fields().setOn(key::LoadPlanFile, true);
    p.shell->fields().setText(key::PlanFilePath, p.folder.file("plan.pln"));
    // This first session only leaves a settings file with the dispatcher and the plan file
    // switched on, for the second start to load.
    p.shell->exiting();
    p.shell.reset();

    p.start();
    p.shell->initial();
    ASSERT_TRUE(p.shell->immediateStart());
    EXPECT_TRUE(p.shell->engine().isRunning());
    EXPECT_TRUE(p.shell->engine().isLoopActive());
    p.clock.advance(100); // DispStartT's 10 ms start cycle runs the restart handling: a search
    EXPECT_EQ(p.shell->dispatcher().state(), DispatcherState::Armed);
    EXPECT_EQ(p.shell->fields().text(key::CurrentPlanLine), "13.10.10 12:10:30|s1|00|13.10.10 13:50:30");
}

TEST(Shell, ImmediateStartFailsWhenTheStartStringFileCannotBeRead)
{
    Program p;
    p.start();
    p.shell->initial();
    // The file was never created, so reading it fails; immediateStart has to report that by its
    // result and leave the loop off.
    p.shell->fields().setText(key::StartStringFile, p.folder.file("missing.str"));
    EXPECT_FALSE(p.shell->immediateStart());
    EXPECT_FALSE(p.shell->engine().isLoopActive());
}

TEST(WindowNotifier, ShowsAnIdenticalTextOnlyOnceWhileItIsOpen)
{
    WindowNotifier notifier;
    notifier.message("one");
    notifier.message("one");
    notifier.error("two");
    // The second "one" finds the first still open and adds no box, so "one" and "two" make 2.
    EXPECT_EQ(notifier.openCount(), 2);
    // Closing the box takes the count from 2 to 1 and frees its text, so the next "one" opens a
    // new box and the count is 2 again.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == "one")
            box->done(0);
    EXPECT_EQ(notifier.openCount(), 1);
    notifier.message("one");
    EXPECT_EQ(notifier.openCount(), 2);
}

TEST(Shell, ProtocolRecordsAreWrittenOnTheWayOutNotByTheSaveButtons)
{
    Program p;
    p.start();
    p.shell->initial();
    p.shell->fields().setOn(key::ProtocolWriting, true);
    p.shell->fields().setText(key::ProtocolFolder, p.folder.path() + "protocol");
    QDir().mkpath(p.folder.path() + "protocol");
    ASSERT_TRUE(p.shell->immediateStart());
    p.clock.advance(100); // the first lines are shown and recorded
    ASSERT_TRUE(p.shell->block().countsEqual());
    const QDir protocols(p.folder.path() + "protocol", "*.csv");
    test::click(p.shell->mainWindow().component("SCButton10")); // "Сохранить настройки"
    // Saving the settings must leave the recorded lines unwritten; the file is expected only after
    // exitProgram.
    EXPECT_TRUE(protocols.entryList().isEmpty());
    p.shell->exitProgram();
    // QDir keeps the listing it has read. The check above filled it with an empty list, so the new
    // file would not be seen without a refresh.
    protocols.refresh();
    ASSERT_EQ(protocols.entryList().size(), 1);
    EXPECT_FALSE(textfile::readLines(protocols.filePath(protocols.entryList().first())).isEmpty());
}
