/*
 * Turns string files into blocks of texts, indexes and tariffs and back, and checks both
 * directions. The parser tests hand over lists of lines and need no disk; the StringBlockFiles
 * tests go through real files, with the encoding, the extension check and the signals of
 * StringBlock. A source file marks an index with ^, a tariff with ~ and a date with !, and the
 * line after the date is the text. A processed file has no dates, so its lines are told apart by
 * their first character alone.
 */
#include "common/error.h"
#include "common/text_file.h"
#include "test_support.h"
#include "ticker/string_block.h"
#include "ticker/string_file.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kadrel;

namespace {

using test::lines;

// The moment the dates are compared with. A date must lie after this day: 13.02.10 is dropped
// although the day is not over, 14.02.10 is taken.
const QDateTime reference = test::at("13.02.2010 14:05:09");

// The expected lists stand in the order texts, indexes, tariffs. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique among the
// cases.
struct SourceCase {
    const char *name;
    QStringList file;
    StringBlockContent expected;
};

class SourceFile : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceFile, TakesTheAnnouncementsStillValid)
{
    const SourceCase &c = GetParam();
    EXPECT_EQ(stringfile::parseSource(c.file, reference), c.expected) << c.name;
}

// Two-digit years are placed around the reference year 2010: 59 gives 2059, 49 years away, and is
// taken, while 61 gives 1961 rather than 2061, 51 years away, and is dropped. A date that cannot
// be read, or a day such as 31.02, counts as still valid. A group without ^ or ~ adds nothing to
// that list, so the lists can end up shorter than the texts and their positions no longer match.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFile,
    testing::Values(SourceCase{"GroupWithFutureDate",
                               lines({"^7", "~2", "!01.03.10", "1Скидки"}),
                               {lines({"1Скидки"}), lines({"7"}), lines({"2"})}},
                    SourceCase{"DatedTodayIsDroppedTomorrowIsTaken",
                               lines({"^1", "~0", "!13.02.10", "1today", "^2", "~0", "!14.02.10", "2tomorrow"}),
                               {lines({"2tomorrow"}), lines({"2"}), lines({"0"})}},
                    SourceCase{"UnreadableDateIsTaken",
                               lines({"^3", "~1", "!xx.yy.zz", " text"}),
                               {lines({" text"}), lines({"3"}), lines({"1"})}},
                    SourceCase{"ImpossibleDateIsTaken",
                               lines({"^3", "~1", "!31.02.10", " text"}),
                               {lines({" text"}), lines({"3"}), lines({"1"})}},
                    SourceCase{"ValidAfterExpiredKeepsItsOwnIndexAndTariff",
                               lines({"^1", "~5", "!01.01.09", "1old", "^2", "~3", "!01.01.11", "2new"}),
                               {lines({"2new"}), lines({"2"}), lines({"3"})}},
                    SourceCase{"CommentLinesBetweenGroupsAreIgnored",
                               lines({"комментарий", "^4", "~0", "!01.01.11", "4a", "", "-- next --", "^5", "~9",
                                      "!01.01.11", "5b"}),
                               {lines({"4a", "5b"}), lines({"4", "5"}), lines({"0", "9"})}},
                    SourceCase{"MissingMarkersAddNothingToTheirLists",
                               lines({"!01.01.11", "1first", "x", "~2", "!01.01.11", "2second"}),
                               {lines({"1first", "2second"}), {}, lines({"2"})}},
                    SourceCase{"ValueIsEverythingAfterTheMarker",
                               lines({"^^12", "~~", "!01.01.11", "1t"}),
                               {lines({"1t"}), lines({"^12"}), lines({"~"})}},
                    SourceCase{"DateLineLastInFileAddsAnEmptyText",
                               lines({"^1", "~0", "!01.01.11"}),
                               {lines({""}), lines({"1"}), lines({"0"})}},
                    SourceCase{"TwoDigitYearIsTheClosestToThisYear",
                               lines({"^1", "~0", "!01.01.59", "1a", "^2", "~0", "!01.01.61", "2b"}),
                               {lines({"1a"}), lines({"1"}), lines({"0"})}},
                    SourceCase{"DayAndMonthOfOneDigit",
                               lines({"^1", "~0", "!1.3.10", "1a"}),
                               {lines({"1a"}), lines({"1"}), lines({"0"})}}),
    [](const testing::TestParamInfo<SourceCase> &info) { return std::string(info.param.name); });

// Only the first character is taken off, so ^^5 gives the index ^5 and a bare ~ gives an empty
// tariff. An empty line has no marker and is kept as an empty text.
TEST(ProcessedFile, SendsEveryLineToItsListByTheFirstCharacter)
{
    const StringBlockContent block =
        stringfile::parseProcessed(lines({"^7", "~2", "1first", "", "^^5", "~", "2third", "~3"}));
    EXPECT_EQ(block.texts, lines({"1first", "", "2third"}));
    EXPECT_EQ(block.indexes, lines({"7", "^5"}));
    EXPECT_EQ(block.tariffs, lines({"2", "", "3"}));
}

// The index list decides the form. With as many indexes as texts, each text is written as index,
// tariff, text, and a tariff missing at the end becomes a bare ~. With fewer indexes the texts are
// written alone, and even the tariffs that exist are left out.
TEST(ProcessedFile, TriplesWhenTheIndexListIsAsLongAsTheTextList)
{
    const StringBlockContent block{lines({"1a", "2b"}), lines({"7", "8"}), lines({"2"})};
    EXPECT_EQ(stringfile::processedLines(block), lines({"^7", "~2", "1a", "^8", "~", "2b"}));
    const StringBlockContent shortIndex{lines({"1a", "2b"}), lines({"7"}), lines({"2", "3"})};
    EXPECT_EQ(stringfile::processedLines(shortIndex), lines({"1a", "2b"}));
}

// A new StringBlock already holds the sample lines, so the tests that expect a failed load to
// change nothing start from a block with content.
class StringBlockFiles : public testing::Test {
protected:
    test::ProgramFolder folder;
    StringBlock block;
};

TEST_F(StringBlockFiles, SaveAndLoadRoundTripInWindows1251)
{
    const StringBlockContent content{lines({"1Скидки ] сегодня", " no icon"}), lines({"7", "8"}), lines({"1", "0"})};
    block.replace(content);
    ASSERT_EQ(block.SaveStrFile(folder.file("block.str")), SaveOutcome::Saved);
    // The bytes are compared as well as the loaded block, since an encoding fault made alike in
    // saving and loading would cancel out in the round trip. Each line, the last one included,
    // ends with CR LF.
    EXPECT_EQ(folder.read("block.str"),
              textfile::toCp1251(QString::fromUtf8("^7\r\n~1\r\n1Скидки ] сегодня\r\n^8\r\n~0\r\n no icon\r\n")));

    StringBlock loaded;
    loaded.LoadStrFile(folder.file("block.str"), reference);
    EXPECT_EQ(loaded.content(), content);
}

TEST_F(StringBlockFiles, SavingWithAShortIndexListGivesTextLinesThatLoadWithoutIndexOrTariff)
{
    block.replace({lines({"1a", "2b"}), lines({"7"}), lines({"1", "2"})});
    block.SaveStrFile(folder.file("short.str"));
    StringBlock loaded;
    loaded.LoadStrFile(folder.file("short.str"), reference);
    EXPECT_EQ(loaded.content(), (StringBlockContent{lines({"1a", "2b"}), {}, {}}));
}

TEST_F(StringBlockFiles, SavingAnEmptyBlockLeavesAnExistingFileAlone)
{
    folder.write("keep.str", "1kept\r\n");
    block.replace({});
    EXPECT_EQ(block.SaveStrFile(folder.file("keep.str")), SaveOutcome::NothingToSave);
    EXPECT_EQ(folder.read("keep.str"), QByteArray("1kept\r\n"));
    EXPECT_EQ(block.SaveStrFile(folder.file("none.str")), SaveOutcome::NothingToSave);
    EXPECT_FALSE(QFile::exists(folder.file("none.str")));
}

TEST_F(StringBlockFiles, AnUnreadableFileKeepsTheBlockOnAir)
{
    const StringBlockContent onAir = block.content();
    try {
        block.LoadStrFile(folder.file("missing.txt"), reference);
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Cannot open file \"%1\".").arg(folder.file("missing.txt"))))
            << error.text().toStdString();
    }
    EXPECT_EQ(block.content(), onAir);
}

TEST_F(StringBlockFiles, AnyOtherExtensionThanLowerCaseTxtOrStrFailsNamingTheFileAndTheExtensions)
{
    folder.write("upper.TXT", "^1\r\n~0\r\n!01.01.11\r\n1a\r\n");
    folder.write("UPPER.STR", "1a\r\n");
    folder.write("other.dat", "1a\r\n");
    const StringBlockContent before = block.content();
    // No file dir.txt/none is written, yet the extension error is expected: the extension is
    // checked before the file is opened, and a dot in the folder's name does not count.
    for (const char *name : {"upper.TXT", "UPPER.STR", "other.dat", "dir.txt/none"}) {
        const QString path = folder.file(name);
        try {
            block.LoadStrFile(path, reference);
            ADD_FAILURE() << name << " loads";
        } catch (const Error &error) {
            EXPECT_EQ(error.text(), QStringLiteral("Cannot load string file \"%1\": its extension must be \".txt\" or "
                                                   "\".str\", in lower case")
                                        .arg(path));
        }
    }
    EXPECT_EQ(block.content(), before);
}

TEST_F(StringBlockFiles, LoadingReportsProgressLineByLineAndOneChange)
{
    folder.write("p.str", "^1\r\n~0\r\n1a\r\n");
    std::vector<std::pair<int, int>> progress;
    int changed = 0;
    // Both lambdas hold references to locals of this test, so the block must not load again after
    // the body ends. Three lines give four reports, 0 to 3 of 3, the first before any line is
    // done.
    QObject::connect(&block, &StringBlock::loadProgress,
                     [&](int done, int total) { progress.emplace_back(done, total); });
    QObject::connect(&block, &StringBlock::changed, [&] { ++changed; });
    block.LoadStrFile(folder.file("p.str"), reference);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress.front(), std::make_pair(0, 3));
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));
    EXPECT_EQ(changed, 1);
}

TEST(SampleBlock, ShowsEveryIconAndEveryTariff)
{
    const StringBlock block;
    EXPECT_TRUE(block.countsEqual());
    QSet<QChar> icons;
    QSet<QString> tariffs;
    for (int i = 0; i < block.texts().size(); ++i) {
        icons.insert(block.textAt(i).at(0));
        tariffs.insert(block.tariffAt(i));
        // A character outside Windows-1251 would be lost when the sample block is saved, so each
        // text must survive the conversion both ways.
        EXPECT_EQ(textfile::fromCp1251(textfile::toCp1251(block.textAt(i))), block.textAt(i)) << "not in Windows-1251";
    }
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_TRUE(icons.contains(QChar(c)));
        EXPECT_TRUE(tariffs.contains(QString(QChar(c))));
    }
    bool stopWithMarker = false;
    for (int i = 0; i < block.texts().size(); ++i)
        stopWithMarker |= block.tariffAt(i) == QLatin1String("1") && block.textAt(i).contains(u']');
    EXPECT_TRUE(stopWithMarker);
}

} // namespace
