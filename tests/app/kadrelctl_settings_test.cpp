// kadrelctl settings dump|get|set against real files.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "app/settings_file.h"

#include "common/text_file.h"
#include "test_support.h"

#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kadrel;

namespace {

// Points the configuration folder into the temporary one, so the secret key kadrelctl uses lies
// under config/kadrel there and the user's own settings are not touched. folder.path() is joined
// without a slash, so it must end with one.
test::ToolRun kadrelctl(const test::ProgramFolder &folder, const QStringList &args)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + "config");
    return test::runTool(QStringLiteral("kadrelctl"), args, env);
}

// Builds the bytes of a settings file: a line is turned into Windows-1251, then scrambled, and the
// plain CR LF is added after that. The order matters, as the line ends must stay readable for the
// file to be split into lines.
QByteArray fileOf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += SettingsFile::scramble(textfile::toCp1251(line)) + "\r\n";
    return out;
}

} // namespace

TEST(KadrelctlSettings, DumpGetAndSetKeepEveryOtherLine)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("kadrel.cfg");
    // The lines include an empty one, an unknown one and a value with extra spaces on both sides,
    // so that a rewrite which tidies the file would show.
    folder.write("kadrel.cfg", fileOf({"", "SCEdit5  блок.str ", "SpinEdit1 4", "SCEdit76 secret", "Unknown line"}));

    test::ToolRun dump = kadrelctl(folder, {"settings", "dump", "--file", cfg});
    EXPECT_EQ(dump.code, 0) << dump.err.toStdString();
    // The dump leaves out the empty and the unknown line, keeps the spaces of SCEdit5 as stored
    // and hides the value of SCEdit76.
    EXPECT_EQ(dump.out, QStringLiteral("SCEdit5  блок.str \nSpinEdit1 4\nSCEdit76 (protected)\n"));

    // Unlike dump, get prints the value without the spaces around it.
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCEdit5", "--file", cfg}).out, QStringLiteral("блок.str\n"));
    // SCEdit92 has no line in this file and still reads as protected, so the answer follows from
    // the key and does not tell whether a password is set.
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCEdit92", "--file", cfg}).out, "(protected)\n");

    test::ToolRun set = kadrelctl(folder, {"settings", "set", "SpinEdit1", "12", "--file", cfg});
    EXPECT_EQ(set.code, 0) << set.err.toStdString();
    // SpinEdit1 changes in its place and the other lines keep their order and spaces. Even the
    // plain SCEdit76 value is left as it was, since set rewrites just the line it was asked for.
    const QStringList lines = SettingsFile::decodeLines(folder.read("kadrel.cfg"));
    EXPECT_EQ(lines, (QStringList{"", QStringLiteral("SCEdit5  блок.str "), "SpinEdit1 12", "SCEdit76 secret",
                                  "Unknown line"}));

    EXPECT_EQ(kadrelctl(folder, {"settings", "set", "SCEdit92", "pass", "--file", cfg}).code, 0);
    // A key without a line is added at the end, and a protected value is stored behind "enc:"
    // instead of as typed.
    EXPECT_TRUE(SettingsFile::decodeLines(folder.read("kadrel.cfg")).last().startsWith("SCEdit92 enc:"));
}

TEST(KadrelctlSettings, BadInputGivesOneLineErrorsAndNeverWrites)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("kadrel.cfg");
    // The first line is the damaged one, as "x" is no number for SpinEdit1. The cases below ask
    // for SCEdit5, whose own line is good, and must fail all the same: one bad line makes the
    // whole file unusable for get and set.
    const QByteArray damaged = fileOf({"SpinEdit1 x", "SCEdit5 a"});
    folder.write("kadrel.cfg", damaged);
    struct Case {
        QStringList args;
    } cases[] = {
        {{"settings", "get", "NoSuchKey", "--file", cfg}},
        {{"settings", "get", "SCEdit5", "--file", cfg}},      // damaged line
        {{"settings", "set", "SCEdit5", "b", "--file", cfg}}, // damaged line
        {{"settings", "get", "SCEdit5", "--file", folder.file("none.cfg")}},
    };
    for (const Case &c : cases) {
        test::ToolRun r = kadrelctl(folder, c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        // One line end in the error text means exactly one line was printed.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // The bytes are compared after the loop, so the refused set is shown to have written nothing.
    EXPECT_EQ(folder.read("kadrel.cfg"), damaged);

    // The file is now good, so the two refusals below come from the new values themselves.
    folder.write("kadrel.cfg", fileOf({"SpinEdit1 3"}));
    EXPECT_NE(kadrelctl(folder, {"settings", "set", "SpinEdit1", "abc", "--file", cfg}).code, 0);
    EXPECT_NE(kadrelctl(folder, {"settings", "set", "SCCheckBox9", "yes", "--file", cfg}).code, 0);
    EXPECT_EQ(folder.read("kadrel.cfg"), fileOf({"SpinEdit1 3"}));
}

TEST(KadrelctlSettings, SetOnAMissingFileCreatesItWithEveryDefault)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("new.cfg");
    ASSERT_EQ(kadrelctl(folder, {"settings", "set", "SCEdit104", "4321", "--file", cfg}).code, 0);
    // Reads the new file back with the program's own classes. The box opens the same key file that
    // kadrelctl used through XDG_CONFIG_HOME; with another key the stored password could not be
    // matched.
    Fields fields(componentTable());
    SecretBox box(folder.path() + "config/kadrel/secret.key");
    ProtectedSettings secrets(box);
    ASSERT_TRUE(SettingsFile(fields, secrets).apply(folder.read("new.cfg")).ok);
    EXPECT_TRUE(secrets.adminPasswordMatches("4321"));
    // A setting not named in the command must hold its default, and the line count below must
    // equal the number of rows in the component table.
    EXPECT_EQ(fields.number(key::TickerPauseMs), 2);
    EXPECT_EQ(SettingsFile::decodeLines(folder.read("new.cfg")).size(), qsizetype(componentTable().size()));
}

TEST(KadrelctlSettings, SetRefusesWhatTheProgramCouldNotHoldAsTypedNamingTheReason)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("kadrel.cfg");
    // Both starting values lie inside their ranges, so the refusals below are due to the typed
    // values.
    const QByteArray before = fileOf({"SpinEdit13 5", "SCEdit18 32"});
    folder.write("kadrel.cfg", before);
    // The rows cover numbers outside a range, text that is no integer (also an empty one and one
    // too big for 32 bits) and characters outside the code page. In "Größe" both ö and ß are
    // missing from Windows-1251 and the first is reported. The emoji takes two UTF-16 units in a
    // QString but must be named as one character, U+1F600.
    struct Case {
        const char *key;
        const char *value;
        const char *error; // the one line kadrelctl prints
    } cases[] = {
        {"SpinEdit13", "50", "kadrelctl: SpinEdit13: 50 is out of range 0..10\n"},
        {"SpinEdit4", "1000", "kadrelctl: SpinEdit4: 1000 is out of range 5..100\n"},
        {"SpinEdit43", "1", "kadrelctl: SpinEdit43: 1 is out of range 5..120\n"},
        {"SCEdit18", "6000", "kadrelctl: SCEdit18: 6000 is out of range 1..300\n"},
        {"SCEdit13", "abc", "kadrelctl: SCEdit13: 'abc' is not a valid integer value\n"},
        {"SCEdit77", "", "kadrelctl: SCEdit77: '' is not a valid integer value\n"},
        {"SCEdit43", "99999999999", "kadrelctl: SCEdit43: '99999999999' is not a valid integer value\n"},
        {"SCEdit41", "Größe", "kadrelctl: SCEdit41: the character 'ö' (U+00F6) cannot be stored in Windows-1251\n"},
        {"SCEdit41", "ok 😀", "kadrelctl: SCEdit41: the character '😀' (U+1F600) cannot be stored in Windows-1251\n"},
    };
    for (const Case &c : cases) {
        const test::ToolRun r =
            kadrelctl(folder, {"settings", "set", c.key, QString::fromUtf8(c.value), "--file", cfg});
        EXPECT_EQ(r.code, 1) << c.key << " " << c.value;
        EXPECT_EQ(r.err, QString::fromUtf8(c.error));
    }
    EXPECT_EQ(folder.read("kadrel.cfg"), before);

    // The bounds themselves and the code page's own characters are taken.
    EXPECT_EQ(kadrelctl(folder, {"settings", "set", "SpinEdit13", "10", "--file", cfg}).code, 0);
    // 300 is the upper bound of 1..300, and the space in front of it is accepted.
    EXPECT_EQ(kadrelctl(folder, {"settings", "set", "SCEdit18", " 300", "--file", cfg}).code, 0);
    EXPECT_EQ(kadrelctl(folder, {"settings", "set", "SCEdit41", "Цена № 5 «€»", "--file", cfg}).code, 0);
    // Reading the text back shows that it survives the way through Windows-1251 and the scrambling
    // unchanged.
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCEdit41", "--file", cfg}).out, "Цена № 5 «€»\n");
}

// Reading is milder than set: a stored number outside its range is moved to the nearest bound and
// not refused. With the range 0..10 a 50 reads as 10, and with 5..120 a 0 reads as 5.
TEST(KadrelctlSettings, GetReadsAnOutOfRangeNumberAsTheProgramKeepsIt)
{
    test::ProgramFolder folder;
    folder.write("kadrel.cfg", fileOf({"SpinEdit13 50", "SpinEdit43 0"}));
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SpinEdit13", "--file", folder.file("kadrel.cfg")}).out, "10\n");
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SpinEdit43", "--file", folder.file("kadrel.cfg")}).out, "5\n");
}

TEST(KadrelctlSettings, SetKeepsEveryLineWhateverTheLineEnds)
{
    const QByteArray a = SettingsFile::scramble("SCEdit5 a.str");
    const QByteArray b = SettingsFile::scramble("SpinEdit1 4");
    const QByteArray c = SettingsFile::scramble("SCEdit41 time");
    const QByteArray set = SettingsFile::scramble("SpinEdit1 9");
    // The first two cases replace the line in place, and the new line takes over the end of the
    // old one, CR or LF. The last two have no SpinEdit1, so it is added with CR LF. In the fourth
    // the old last line has no end and gets CR LF first, or the two lines would run together.
    struct Case {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {a + "\r" + b + "\r" + c + "\r", a + "\r" + set + "\r" + c + "\r"},
        {a + "\r\n" + b + "\n" + c, a + "\r\n" + set + "\n" + c},
        {a + "\r" + c + "\r", a + "\r" + c + "\r" + set + "\r\n"},
        {a + "\r" + c, a + "\r" + c + "\r\n" + set + "\r\n"},
    };
    for (const Case &k : cases) {
        test::ProgramFolder folder;
        folder.write("kadrel.cfg", k.before);
        const test::ToolRun r =
            kadrelctl(folder, {"settings", "set", "SpinEdit1", "9", "--file", folder.file("kadrel.cfg")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Compared as raw bytes, since decoding into lines would hide a changed line end.
        EXPECT_EQ(folder.read("kadrel.cfg"), k.after);
    }
}

TEST(Kadrelctl, FilesThatAreNotRegularOrTooLargeAreRefusedAtOnce)
{
    test::ProgramFolder folder;
    // Opening a FIFO for reading blocks until somebody writes to it, so a tool that simply opened
    // it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("fifo.str")).constData(), 0600), 0);
    // /dev/zero has no end, so reading it whole would not finish. The link has a harmless name, so
    // the check must look at what it leads to.
    ASSERT_TRUE(QFile::link("/dev/zero", folder.file("zero.pln")));
    QFile large(folder.file("large.cfg"));
    // One byte over the limit is enough. resize sets the length without writing any data, so the
    // file is quick to make.
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(textfile::settingsFileMaxBytes + 1));
    large.close();
    const QStringList commands[] = {
        {"settings", "dump", "--file", folder.file("fifo.str")},
        {"settings", "get", "SCEdit5", "--file", folder.file("zero.pln")},
        {"settings", "set", "SCEdit5", "x", "--file", folder.file("fifo.str")},
        {"settings", "get", "SCEdit5", "--file", folder.file("large.cfg")},
        {"strings", "show", folder.file("fifo.str")},
        {"plan", "check", folder.file("zero.pln")},
        {"plan", "next", folder.file("fifo.str"), "--at", "13.10.10 12:00:00"},
    };
    for (const QStringList &args : commands) {
        const test::ToolRun r = kadrelctl(folder, args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        // Either reason will do; which one applies depends on the file in the command.
        EXPECT_TRUE(r.err.contains("It is not a regular file.") || r.err.contains("It is larger than 4 MB."))
            << r.err.toStdString();
    }
}

TEST(KadrelctlSettings, CaptionsNameTheSettingsInDumpGetAndSet)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("kadrel.cfg");
    folder.write("kadrel.cfg", fileOf({"SCEdit107 hall-1", "SCCheckbox35 False", "SCEdit92 secret"}));

    const test::ToolRun dump = kadrelctl(folder, {"settings", "dump", "--captions", "--file", cfg});
    EXPECT_EQ(dump.code, 0) << dump.err.toStdString();
    // With --captions a line has four fields parted by tabs: key, page path, caption and value.
    // The lines keep the order of the file, and the password stays hidden.
    EXPECT_EQ(dump.out, QStringLiteral("SCEdit107\tFTP/Передача\tИмя экрана\thall-1\n"
                                       "SCCheckbox35\tНастройки/Стартовые настройки\tРазрешить гашение экрана\tFalse\n"
                                       "SCEdit92\tFTP/Передача\tПароль\t(protected)\n"));

    // A caption can stand where a key is expected, in get and in set alike.
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "Имя экрана", "--file", cfg}).out, "hall-1\n");
    const test::ToolRun set = kadrelctl(folder, {"settings", "set", "Разрешить гашение экрана", "True", "--file", cfg});
    EXPECT_EQ(set.code, 0) << set.err.toStdString();
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCCheckbox35", "--file", cfg}).out, "True\n");

    // A caption of two settings names both and changes nothing.
    const QByteArray before = folder.read("kadrel.cfg");
    const test::ToolRun twice = kadrelctl(folder, {"settings", "set", "Логин", "shop", "--file", cfg});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.err.startsWith("kadrelctl: the caption \"Логин\" names 2 settings: ")) << twice.err.toStdString();
    // The message gives key and page for both settings, which is what a user needs to choose
    // between them.
    EXPECT_TRUE(twice.err.contains("SCEdit75 (FTP/Прием)") && twice.err.contains("SCEdit91 (FTP/Передача)"))
        << twice.err.toStdString();
    const test::ToolRun unknown = kadrelctl(folder, {"settings", "get", "Нет такой", "--file", cfg});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.startsWith("kadrelctl: unknown setting Нет такой: expected a key"))
        << unknown.err.toStdString();
    // Covers both failures above: neither the caption with two meanings nor the unknown one has
    // changed a byte.
    EXPECT_EQ(folder.read("kadrel.cfg"), before);
}
