#include "common/error.h"
#include "common/text_file.h"
#include "test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadrel;

TEST(TextFile, Cp1251RoundTripsCyrillicAndMarksForeignCharacters)
{
    const QString text = QStringLiteral("Бегущая строка ёЁ №1");
    const QByteArray bytes = textfile::toCp1251(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xC1); // Б
    EXPECT_EQ(textfile::fromCp1251(bytes), text);
    EXPECT_EQ(textfile::toCp1251(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
}

TEST(TextFile, SplitsAtEveryKindOfLineEndAndDropsOnlyAnEmptyLastLine)
{
    struct Case {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\n\r", {"a", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textfile::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(TextFile, WritesCrLfWholeAndReportsUnreadableFiles)
{
    test::ProgramFolder folder;
    textfile::writeLines(folder.file("x.txt"), {QStringLiteral("Привет"), QString()});
    EXPECT_EQ(folder.read("x.txt"), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n"));
    EXPECT_EQ(textfile::readLines(folder.file("x.txt"), textfile::settingsFileMaxBytes),
              (QStringList{QStringLiteral("Привет"), QString()}));
    try {
        textfile::readLines(folder.file("missing.txt"), textfile::settingsFileMaxBytes);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot open file \""))) << e.what();
    }
}

TEST(TextFile, ReadsOnlyRegularFilesUpToTheLimit)
{
    test::ProgramFolder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.file("zero")));
    folder.write("limit", QByteArray(1024, 'a'));
    folder.write("over", QByteArray(1025, 'a'));
    struct Case {
        const char *name;
        const char *reason; // empty: read whole
    } cases[] = {
        {"fifo", "It is not a regular file."},
        {"zero", "It is not a regular file."},
        {".", "It is not a regular file."},
        {"over", "It is larger than 1024 bytes."},
        {"limit", ""},
    };
    for (const Case &c : cases) {
        const QString path = folder.file(QString::fromLatin1(c.name));
        try {
            EXPECT_EQ(textfile::readBytes(path, 1024).size(), 1024) << c.name;
            EXPECT_STREQ(c.reason, "") << c.name;
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLatin1(c.reason)));
        }
    }
}
