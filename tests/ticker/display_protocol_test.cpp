/*
 * Tests the protocol of shown lines: records gather as pending text, appear in a list model, and
 * are written to a file named after the current minute. A simulated clock drives the periodic
 * write, and fields hold the switch, folder and period. While writing is on, records also go to a
 * journal on disk, which a later start can recover after an abrupt end. The tests read the
 * resulting files back from a temporary program folder, and compare the timed write with the
 * recovery and exit writes, which treat an existing file differently.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "common/text_file.h"
#include "test_support.h"
#include "ticker/display_protocol.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kadrel;

namespace {

constexpr qint64 minuteMs = 60000;

class DisplayProtocolTest : public testing::Test {
protected:
    // The folder must exist before any write, because the protocol reports a missing one as an
    // error. The fixture's path already ends in a separator, so the name is simply appended.
    DisplayProtocolTest()
    {
        fields.setText(key::ProtocolFolder, folder.path() + QStringLiteral("log"));
        QDir(folder.path()).mkdir(QStringLiteral("log"));
    }
    // Index and tariff are fixed at 7 and 2, so a record from the starting moment reads "0 повтор
    // ;20100213_14_05_09;7;2;a".
    void record(const char *text, int pass = 0)
    {
        protocol.record({pass, QStringLiteral("7"), QStringLiteral("2"), QString::fromUtf8(text)});
    }
    QStringList file(const QString &name)
    {
        return textfile::readLines(folder.file(QStringLiteral("log/") + name), textfile::contentFileMaxBytes);
    }

    // The start time decides the file names below: a write without advancing the clock goes to
    // 201002131405.csv, and one five minutes later to 201002131410.csv.
    SimulatedClock clock{test::at("13.02.2010 14:05:09")};
    RecordingNotifier notifier;
    Fields fields{componentTable()};
    test::ProgramFolder folder;
    Context context{clock, notifier, fields, folder.path()};
    // Comes after the context it is built from, which in turn is built from the clock, notifier,
    // fields and folder above it.
    DisplayProtocol protocol{context};
};

TEST_F(DisplayProtocolTest, RecordNamesPassMomentIndexTariffAndShownText)
{
    record("Скидки ] сегодня ", 3);
    ASSERT_EQ(protocol.pending().size(), 1);
    // The shown text comes last and is kept as it is, bracket and trailing space included.
    EXPECT_EQ(protocol.pending().at(0), QStringLiteral("3 повтор ;20100213_14_05_09;7;2;Скидки ] сегодня "));
    EXPECT_EQ(protocol.log().rowCount(), 1);
    EXPECT_EQ(protocol.log().data(protocol.log().index(0), Qt::DisplayRole).toString(), protocol.pending().at(0));
    EXPECT_EQ(protocol.log().objectName(), QString(key::ProtocolList));
}

TEST_F(DisplayProtocolTest, Timer7RunsExactlyWhileWritingIsOnAndFollowsThePeriod)
{
    record("a");
    clock.advance(30 * minuteMs);
    EXPECT_EQ(protocol.pending().size(), 1) << "writing is off by default";

    // Switching on starts a full period from that moment: 30 minutes have passed, so the default
    // five minutes end at 14:40:09. A record made while writing was off goes into that file too.
    fields.setOn(key::ProtocolWriting, true);
    clock.advance(5 * minuteMs - 1);
    EXPECT_EQ(protocol.pending().size(), 1);
    clock.advance(1); // 14:40:09
    EXPECT_TRUE(protocol.pending().isEmpty());
    EXPECT_EQ(file(QStringLiteral("201002131440.csv")),
              QStringList{QStringLiteral("0 повтор ;20100213_14_05_09;7;2;a")});
    EXPECT_EQ(fields.text(key::ProtocolFile), folder.path() + QStringLiteral("log/201002131440.csv"));

    // Changed right after a write at 14:40:09, so the next one is due at 14:47:09.
    fields.setNumber(key::ProtocolPeriodMin, 7);
    record("b");
    clock.advance(7 * minuteMs - 1);
    EXPECT_EQ(protocol.pending().size(), 1);
    clock.advance(1);
    EXPECT_TRUE(protocol.pending().isEmpty());

    // Switching off stops the timer, and the record is held rather than lost.
    fields.setOn(key::ProtocolWriting, false);
    record("c");
    clock.advance(60 * minuteMs);
    EXPECT_EQ(protocol.pending().size(), 1);
}

TEST_F(DisplayProtocolTest, WhileWritingIsOnEveryRecordIsJournalledUntilAFileHoldsIt)
{
    const QString journal = folder.file(QStringLiteral("log/") + DisplayProtocol::journalName);
    record("a");
    EXPECT_FALSE(QFileInfo::exists(journal)) << "writing is off";
    fields.setOn(key::ProtocolWriting, true);
    record("b");
    record("c");
    // The journal file is examined after this call whenever records or a write may have changed
    // it; without it the file might not yet show the latest state.
    protocol.drainJournal();
    // Record a was made before writing was switched on, so it is pending but not in the journal;
    // mid(1) skips it.
    EXPECT_EQ(textfile::readLines(journal, textfile::contentFileMaxBytes), protocol.pending().mid(1));

    clock.advance(5 * minuteMs);
    // The file takes all three pending records, a among them, and with that the journal has done
    // its work and is removed.
    EXPECT_EQ(file(QStringLiteral("201002131410.csv")).size(), 3);
    protocol.drainJournal();
    EXPECT_FALSE(QFileInfo::exists(journal));

    // A journal left behind is written out by the next start, after what the minute's file holds.
    textfile::writeLines(journal, {QStringLiteral("0 повтор ;20100213_14_11_00;7;2;d")});
    clock.advance(minuteMs - 9000); // 14:11:00
    textfile::writeLines(folder.file(QStringLiteral("log/201002131411.csv")), {QStringLiteral("earlier")});
    DisplayProtocol next{context};
    // Recovery adds to the minute's file if there is one, where a timed write would leave that
    // file alone and wait. The recovered line does not pass through the pending records of the new
    // object.
    next.recoverJournal();
    EXPECT_EQ(file(QStringLiteral("201002131411.csv")),
              (QStringList{QStringLiteral("earlier"), QStringLiteral("0 повтор ;20100213_14_11_00;7;2;d")}));
    EXPECT_TRUE(next.pending().isEmpty());
    next.drainJournal();
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(DisplayProtocolTest, AnExistingFileOfTheMinuteIsNeverReplaced)
{
    fields.setOn(key::ProtocolWriting, true);
    folder.write(QStringLiteral("log/201002131410.csv"), "earlier\r\n");
    record("a");
    clock.advance(5 * minuteMs); // 14:10:09: the file of this minute exists
    EXPECT_EQ(folder.read(QStringLiteral("log/201002131410.csv")), QByteArray("earlier\r\n"));
    // Nothing is lost when the name is taken: the record stays pending and listed until the next
    // period, whose file at 14:15 has a free name.
    EXPECT_EQ(protocol.pending().size(), 1);
    EXPECT_EQ(protocol.log().rowCount(), 1);
    clock.advance(5 * minuteMs);
    EXPECT_EQ(file(QStringLiteral("201002131415.csv")).size(), 1);
    EXPECT_TRUE(protocol.pending().isEmpty());
    // A successful write empties the visible list together with the pending records.
    EXPECT_EQ(protocol.log().rowCount(), 0);
}

TEST_F(DisplayProtocolTest, AFolderEndingInASeparatorStillWorks)
{
    fields.setText(key::ProtocolFolder, folder.path() + QStringLiteral("log/"));
    fields.setOn(key::ProtocolWriting, true);
    record("a");
    protocol.writeFile();
    // Folder and file name are joined with a separator without looking at how the folder ends, so
    // the field shows a double slash, which the file system accepts as one.
    EXPECT_EQ(fields.text(key::ProtocolFile), folder.path() + QStringLiteral("log//201002131405.csv"));
    EXPECT_EQ(file(QStringLiteral("201002131405.csv")).size(), 1);
}

TEST_F(DisplayProtocolTest, AFailedWriteIsReportedAndKeepsTheRecords)
{
    fields.setText(key::ProtocolFolder, folder.path() + QStringLiteral("missing"));
    fields.setOn(key::ProtocolWriting, true);
    record("a");
    // The folder is not created on demand: the write fails, the error names it, and the record
    // waits for another try.
    protocol.writeFile();
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_TRUE(notifier.errors[0].contains(QStringLiteral("missing"))) << notifier.errors[0].toStdString();
    EXPECT_EQ(protocol.pending().size(), 1);

    fields.setText(key::ProtocolFolder, QString());
    protocol.writeFile();
    EXPECT_EQ(notifier.errors.size(), 1u) << "an empty folder writes nothing and says nothing";
}

TEST_F(DisplayProtocolTest, ExitWritesWhatIsPendingAndAddsToAnExistingFileOfTheMinute)
{
    fields.setOn(key::ProtocolWriting, true);
    folder.write(QStringLiteral("log/201002131405.csv"), "earlier\r\n");
    record("a");
    record("b");
    // The exit write adds its records below what the minute's file holds, instead of waiting for a
    // free name as the timed write does.
    protocol.flushAtExit();
    EXPECT_EQ(file(QStringLiteral("201002131405.csv")),
              (QStringList{QStringLiteral("earlier"), QStringLiteral("0 повтор ;20100213_14_05_09;7;2;a"),
                           QStringLiteral("0 повтор ;20100213_14_05_09;7;2;b")}));
    EXPECT_TRUE(protocol.pending().isEmpty());

    protocol.flushAtExit();
    EXPECT_EQ(file(QStringLiteral("201002131405.csv")).size(), 3) << "nothing pending, nothing written";

    fields.setOn(key::ProtocolWriting, false);
    record("c");
    // With writing off, record c is not saved at exit, although it is still pending.
    protocol.flushAtExit();
    EXPECT_EQ(file(QStringLiteral("201002131405.csv")).size(), 3) << "writing off";
}

TEST_F(DisplayProtocolTest, WithWritingOffTheLatestRecordsAreKeptAndWithWritingOnAllOfThem)
{
    const int total = ProtocolLog::maxRows + 5;
    for (int i = 0; i < total; ++i)
        protocol.record({i, QString(), QString(), QString()});
    // With writing off both lists stop at maxRows and drop the oldest: five records too many
    // remove numbers 0 to 4, so number 5 comes first.
    EXPECT_EQ(protocol.log().rowCount(), ProtocolLog::maxRows);
    ASSERT_EQ(protocol.pending().size(), ProtocolLog::maxRows);
    EXPECT_TRUE(protocol.log().lines().first().startsWith(QStringLiteral("5 повтор")));
    EXPECT_TRUE(protocol.pending().first().startsWith(QStringLiteral("5 повтор")));

    // Writing on, its folder not yet chosen: every record waits for the first file.
    const QString logFolder = fields.text(key::ProtocolFolder);
    fields.setText(key::ProtocolFolder, QString());
    fields.setOn(key::ProtocolWriting, true);
    for (int i = 0; i < total; ++i)
        protocol.record({i, QString(), QString(), QString()});
    // The visible list keeps its limit even now, while the pending records grow past it so that
    // none is missing from the file.
    EXPECT_EQ(protocol.log().rowCount(), ProtocolLog::maxRows);
    fields.setText(key::ProtocolFolder, logFolder);
    protocol.writeFile();
    // The file holds the maxRows records kept from before, followed by every one of the later
    // total.
    EXPECT_EQ(file(QStringLiteral("201002131405.csv")).size(), ProtocolLog::maxRows + total);
}

} // namespace
