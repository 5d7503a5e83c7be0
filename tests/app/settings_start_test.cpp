// The settings file meets the real program at its start: files that kadrelctl
// writes, and values that the program cannot convert.

#include "program_copy.h"

#include "app/settings_file.h"
#include "common/text_file.h"
#include "settings/keys.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadrel;
using test::ProgramCopy;

namespace {

// Starts the real program as a separate process in a folder with a prepared kadrel.cfg and follows
// its captured error output. The file has to be in place before run.start, because the settings
// are read at the start. Each test then waits in logUntil for a text it expects and uses answers
// to see that the program still responds. The damaged-settings message tells whether the read
// failed: the first test requires its absence, the others its presence.
const QString damaged = QString::fromUtf8(damagedSettingsMessage);

QByteArray settingsFileOf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += SettingsFile::scramble(textfile::toCp1251(line)) + "\r\n";
    return out;
}

// The log so far, read until it holds text or the time is up.
QString logUntil(QProcess *process, const QString &text, int withinMs)
{
    // Output is gathered over all reads, so the text is found even when it arrives in pieces.
    QString log;
    const QDeadlineTimer deadline(withinMs);
    while (!log.contains(text) && !deadline.hasExpired()) {
        process->waitForReadyRead(100);
        log += QString::fromUtf8(process->readAllStandardError());
        if (process->state() == QProcess::NotRunning) {
            // The process may have written more between the read above and its end, so what is
            // left is taken before the loop stops.
            log += QString::fromUtf8(process->readAllStandardError());
            break;
        }
    }
    return log;
}

} // namespace

TEST(SettingsAtStart, AFileThatKadrelctlCreatesReadsBackCleanInTheProgram)
{
    ProgramCopy run;
    const QString cfg = run.folder().file("kadrel.cfg");
    const test::ToolRun set = test::runTool("kadrelctl", {"settings", "set", key::ClockText, "Время ", "--file", cfg});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();

    QProcess *program = run.start({}, ProgramCopy::Log::Captured);
    ASSERT_TRUE(run.answers(30000));
    // Waiting for the window line first means that the absence of the message is checked on a log
    // that reaches that far, not on an empty one.
    const QString log = logUntil(program, "main window shown", 30000);
    EXPECT_TRUE(log.contains("main window shown")) << log.toStdString();
    EXPECT_FALSE(log.contains(damaged)) << log.toStdString();
}

TEST(SettingsAtStart, ANumberTextFieldThatIsNotANumberDoesNotEndTheImmediateStart)
{
    for (const char *name : {key::BackgroundColour.name(), key::FontSizePt.name(), key::TickerWidthPx.name(),
                             key::TickerTopPx.name(), key::ClockTopPx.name()}) {
        SCOPED_TRACE(name);
        ProgramCopy run;
        run.folder().write("block.txt", "1Строка\r\n");
        // The tested field comes last because a later line wins: "abc" stands even if the same key
        // was given 10 before it.
        run.folder().write("kadrel.cfg",
                           settingsFileOf({"SCEdit5 " + run.folder().file("block.txt"), "SCEdit94 10", "SCEdit96 10",
                                           "SCEdit97 10", "SCEdit98 10", QString::fromLatin1(name) + " abc"}));
        QProcess *program = run.start({"r"}, ProgramCopy::Log::Captured);
        const QString log = logUntil(program, damaged, 30000);
        EXPECT_TRUE(log.contains(damaged)) << log.toStdString();
        // This is what the C++ runtime prints when an exception is not caught.
        EXPECT_FALSE(log.contains("terminate called")) << log.toStdString();
        EXPECT_TRUE(run.answers(10000));
        EXPECT_EQ(program->state(), QProcess::Running);
        program->kill();
        program->waitForFinished(10000);
    }
}

TEST(SettingsAtStart, AFifoInPlaceOfTheSettingsFileDoesNotHoldTheStart)
{
    ProgramCopy run;
    // A plain open of a FIFO for reading blocks until something opens it for writing, which
    // nothing here does. A program that opened it that way would never get to answer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(run.folder().file("kadrel.cfg")).constData(), 0600), 0);
    QProcess *program = run.start({}, ProgramCopy::Log::Captured);
    const QString log = logUntil(program, damaged, 30000);
    EXPECT_TRUE(log.contains("It is not a regular file.")) << log.toStdString();
    EXPECT_TRUE(log.contains(damaged)) << log.toStdString();
    EXPECT_TRUE(run.answers(10000));
}
