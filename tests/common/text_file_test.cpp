/*
 * Checks the text file helpers on strings and on real files: the CP1251 conversion, line
 * splitting, refusal of unsuitable files, symbolic links and the permission bits left after a
 * write. The file tests build their cases in a ProgramFolder with system calls such as mkfifo,
 * symlink, lchown and chmod, write through textfile, then read the bytes or modes back. Refusals
 * arrive as a thrown Error whose text is compared. One test gives a link away with lchown and so
 * needs root; another changes the umask of the whole process and puts it back.
 */
#include "common/error.h"
#include "common/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kadrel;

TEST(TextFile, Cp1251RoundTripsCyrillicAndMarksForeignCharacters)
{
    const QString text = QStringLiteral("Бегущая строка ёЁ №1");
    const QByteArray bytes = textfile::toCp1251(text);
    // CP1251 takes one byte for a character, and every character here is one QChar, so the sizes
    // must agree.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xC1); // Б
    EXPECT_EQ(textfile::fromCp1251(bytes), text);
    // The Chinese character has no CP1251 code and turns into one question mark, while its
    // neighbours stay.
    EXPECT_EQ(textfile::toCp1251(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
}

TEST(TextFile, SplitsAtEveryKindOfLineEndAndDropsOnlyAnEmptyLastLine)
{
    // "\r\n" counts as one line end, a lone "\r" or "\n" as one each. "a\n\r" thus has two ends
    // and gives "a", "" and an empty rest, which is dropped; "\r\n" gives one empty line, and an
    // empty text gives none.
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
    // The last line gets its line end too, so the null string shows as a second "\r\n" and is read
    // back as an empty line.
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
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("fifo")).constData(), 0600), 0);
    // /dev/zero never ends and is reached through a link, so the kind of file must be judged at
    // the link's target.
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
            // Reached when the read went through, so a case that names a reason fails here. A
            // refusal of "limit" fails in the catch, where the text would have to end without a
            // reason.
            EXPECT_STREQ(c.reason, "") << c.name;
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromLatin1(c.reason)));
        }
    }
}

// A link another user put in a shared folder never makes the writer write over
// the file it points to; the writer's own link is followed.
TEST(TextFile, WritesThroughOnlyTheWritersOwnLinks)
{
    test::ProgramFolder folder;
    folder.write("target.txt", "old\r\n");
    const QByteArray target = QFile::encodeName(folder.file("target.txt"));
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(folder.file("own.cfg")).constData()), 0);
    const QByteArray foreign = QFile::encodeName(folder.file("foreign.cfg"));
    ASSERT_EQ(::symlink(target.constData(), foreign.constData()), 0);
    // Any uid but the running one will do; the second number serves when the process itself has
    // the first.
    const uid_t otherUser = ::geteuid() == 65534 ? 65533 : 65534;
    // lchown changes the link itself, where chown would give away target.txt; a group of -1 leaves
    // the group as it is.
    ASSERT_EQ(::lchown(foreign.constData(), otherUser, gid_t(-1)), 0) << "the test runs as root";

    const QString refusal = QStringLiteral("\"%1\" is a symbolic link of another user (uid %2); it is not followed.")
                                .arg(folder.file("foreign.cfg"))
                                .arg(otherUser);
    // Runs one write that must throw and compares the whole text. The verb differs by call:
    // appendLine says "write", the other two say "create".
    const auto refused = [&](const std::function<void()> &write, const char *verb) {
        try {
            write();
            ADD_FAILURE() << "written through another user's link";
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Cannot %1 file \"%2\". %3")
                                    .arg(QLatin1String(verb), folder.file("foreign.cfg"), refusal));
        }
    };
    refused([&] { textfile::writeLines(folder.file("foreign.cfg"), {"new"}); }, "create");
    refused([&] { textfile::appendLine(folder.file("foreign.cfg"), "new"); }, "write");
    refused([&] { textfile::writeTarget(folder.file("foreign.cfg")); }, "create");
    // The refused calls must leave the target's bytes alone and must not put a plain file in place
    // of the link.
    EXPECT_EQ(folder.read("target.txt"), QByteArray("old\r\n"));
    EXPECT_TRUE(QFileInfo(folder.file("foreign.cfg")).isSymLink());

    textfile::writeLines(folder.file("own.cfg"), {"new"});
    textfile::appendLine(folder.file("own.cfg"), "more");
    EXPECT_EQ(folder.read("target.txt"), QByteArray("new\r\nmore\r\n"));
    // The new content went into target.txt; a replacement made at the link's own name would have
    // left a regular file here.
    EXPECT_TRUE(QFileInfo(folder.file("own.cfg")).isSymLink());
}

TEST(TextFile, ReplacingAFileKeepsItsPermissionsAndLeavesNothingBeside)
{
    test::ProgramFolder folder;
    folder.write("kadrel.cfg", "old\r\n");
    const QByteArray path = QFile::encodeName(folder.file("kadrel.cfg"));
    // With a common umask of 022 a new file would get 0644, so a 0664 after the write shows that
    // the old bits were carried over.
    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    textfile::writeLines(folder.file("kadrel.cfg"), {"new"});
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664u);
    EXPECT_EQ(folder.read("kadrel.cfg"), QByteArray("new\r\n"));
    // Hidden entries are listed as well, so a temporary file left by the write would show.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kadrel.cfg"});
    // A folder in the file's place is not replaced.
    ASSERT_TRUE(QDir().mkpath(folder.file("plan.pln")));
    EXPECT_THROW(textfile::writeLines(folder.file("plan.pln"), {"x"}), Error);
    EXPECT_TRUE(QFileInfo(folder.file("plan.pln")).isDir());
}

TEST(TextFile, AFileCreatedInTheGroupsSharedFolderIsTheGroupsToo)
{
    test::ProgramFolder plain;
    test::ProgramFolder shared;
    // The set-group-ID bit and the group's write permission set this folder apart from the plain
    // one, whose files just follow the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 02775), 0);
    // The umask belongs to the whole process; the old value is kept so that later tests get it
    // back.
    const mode_t umaskBefore = ::umask(022);
    // A failed stat gives 0, which equals none of the expected modes, so a file that is not there
    // fails its check.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    for (test::ProgramFolder *folder : {&plain, &shared}) {
        textfile::writeLines(folder->file("kadrel.cfg"), {"a"});
        textfile::appendLine(folder->file("protocol.txt"), "b");
    }
    // A journal this user made before, with the umask's bits, is opened up at its next line.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.file("protocol.txt")).constData(), 0644), 0);
    textfile::appendLine(shared.file("protocol.txt"), "c");
    // A file an older writer left to its owner alone is the group's once replaced, under any umask.
    ::umask(077);
    for (test::ProgramFolder *folder : {&plain, &shared}) {
        folder->write("kadrel_fleet_sent.txt", "old\n");
        ASSERT_EQ(::chmod(QFile::encodeName(folder->file("kadrel_fleet_sent.txt")).constData(), 0600), 0);
        textfile::writeBytes(folder->file("kadrel_fleet_sent.txt"), "new\n");
        textfile::FileWriter pieces(folder->file("report.html"));
        pieces.write("<html>");
        pieces.write("</html>");
        pieces.commit();
    }
    ::umask(umaskBefore);
    // Umask 077 leaves 0600 of a new file's 0666. In the shared folder the group gets the owner's
    // read and write on top, which makes 0660; under 022 the same step turns 0644 into 0664.
    EXPECT_EQ(modeOf(plain.file("kadrel_fleet_sent.txt")), 0600u);
    EXPECT_EQ(modeOf(shared.file("kadrel_fleet_sent.txt")), 0660u);
    EXPECT_EQ(modeOf(plain.file("report.html")), 0600u);
    EXPECT_EQ(modeOf(shared.file("report.html")), 0660u);
    EXPECT_EQ(shared.read("report.html"), QByteArray("<html></html>"));
    EXPECT_EQ(modeOf(plain.file("kadrel.cfg")), 0644u);
    EXPECT_EQ(modeOf(plain.file("protocol.txt")), 0644u);
    EXPECT_EQ(modeOf(shared.file("kadrel.cfg")), 0664u);
    EXPECT_EQ(modeOf(shared.file("protocol.txt")), 0664u);
    EXPECT_EQ(shared.read("protocol.txt"), QByteArray("b\r\nc\r\n"));
}
