/*
 * Checks how settings become the bytes of the settings file and come back, what is read from
 * damaged or out-of-range lines, how passwords are kept, and how the language file is laid out.
 * Most tests build scrambled Windows-1251 lines, pass them to SettingsFile::apply and look at
 * Fields, or go the other way through encode and decodeLines. Ordinary values live in Fields,
 * while the administrator password is held by ProtectedSettings, so a SettingsFile is given both.
 * Lines follow the component table in reverse, which is why the tests address them by index.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/colour.h"
#include "app/language_file.h"
#include "app/settings_file.h"
#include "app/settings_storage.h"

#include "common/text_file.h"
#include "test_support.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

const Component table[] = {
    {.name = "TabSheet1", .kind = Kind::Page, .caption = "Бегущая строка"},
    {.name = "SCEdit5", .kind = Kind::Edit, .value = "", .hint = "Файл"},
    {.name = "SpinEdit1", .kind = Kind::Spin, .value = "2"},
    {.name = "SCCheckBox9", .kind = Kind::Check, .value = "True", .caption = "Прозрачный фон строки "},
    {.name = "ComboBox2", .kind = Kind::Combo, .value = "Встроенный", .hint = "Плеер"},
    {.name = "SCButton3", .kind = Kind::Button, .caption = "Старт", .hint = "Запустить строку"},
    {.name = "OpenDialog1",
     .kind = Kind::FileDialog,
     .dialogFilter = "Строковые файлы (*.str)|*.str|Все|*.*",
     .dialogTitle = "Открыть"},
    {.name = "SCEdit76", .kind = Kind::Edit},
    {.name = "SCEdit102", .kind = Kind::Edit},
    {.name = "SCEdit104", .kind = Kind::Edit},
    {.name = "SpinEdit2", .kind = Kind::Spin, .value = "1"},
    {.name = "Timer1", .kind = Kind::Other},
};

// Converts to Windows-1251 before scrambling, because the scrambling works on bytes. The CR LF is
// added unscrambled, so that the reader can find the line ends.
QByteArray fileOf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += SettingsFile::scramble(textfile::toCp1251(line)) + "\r\n";
    return out;
}

// Members are built in the order they are declared: box needs the folder for its key file, secrets
// needs box, and file needs fields and secrets. Another order would pass on objects that do not
// exist yet.
struct Fixture {
    test::ProgramFolder folder;
    Fields fields{table};
    SecretBox box{folder.file("secret.key")};
    ProtectedSettings secrets{box};
    SettingsFile file{fields, secrets};
};

} // namespace

TEST(SettingsFile, WritesOneScrambledLinePerComponentInReverseCreationOrder)
{
    Fixture f;
    f.fields.setText(key::StartStringFile, QStringLiteral("  строка я  "));
    const QStringList lines = SettingsFile::decodeLines(f.file.encode());
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], ""); // Timer1
    EXPECT_EQ(lines[1], "SpinEdit2 1");
    EXPECT_EQ(lines[2], "SCEdit104 "); // no password set
    EXPECT_EQ(lines[3], "");           // the login entry is never stored
    EXPECT_EQ(lines[6], "");           // button
    EXPECT_EQ(lines[7], QStringLiteral("ComboBox2 Встроенный"));
    EXPECT_EQ(lines[8], "SCCheckBox9 True");
    // Writing does not trim: the separator and the two typed spaces make three spaces after the
    // key.
    EXPECT_EQ(lines[10], QStringLiteral("SCEdit5   строка я  "));
    EXPECT_EQ(lines[11], "");
}

TEST(SettingsFile, ScrambledBytesNeverBecomeLineEndsAndWrapPast255)
{
    // The counter is an int because it has to reach 256 to end the loop; an 8-bit type would wrap
    // to 0 and never stop. Bytes below 0x20 are left out, CR and LF among them.
    for (int b = 0x20; b < 256; ++b) {
        const QByteArray s = SettingsFile::scramble(QByteArray(1, char(b)));
        EXPECT_NE(s.at(0), '\r') << b;
        EXPECT_NE(s.at(0), '\n') << b;
        EXPECT_EQ(SettingsFile::unscramble(s), QByteArray(1, char(b)));
    }
    Fixture f;
    f.fields.setText(key::StartStringFile, QStringLiteral("яяя\tюя")); // 0xFF wraps; a tab becomes a space
    const QByteArray bytes = f.file.encode();
    // New Fields start from the table's defaults, so the text found in them can only have come
    // from the bytes.
    Fields back(table);
    SettingsFile(back, f.secrets).apply(bytes);
    EXPECT_EQ(back.text(key::StartStringFile), QStringLiteral("яяя юя"));
}

TEST(SettingsFile, ReadingRules)
{
    // The expected text is compared with valueText, so a switch reads as "True" or "False" and a
    // number as its digits. Ignored lines expect the default from the table, 2 for SpinEdit1, and
    // the read as a whole still counts as ok.
    struct Case {
        const char *line;
        const char *key;
        QString expected; // value text after reading
    } cases[] = {
        {"SCEdit5   padded  ", "SCEdit5", "padded"},
        {"SCCheckBox9 true", "SCCheckBox9", "False"},  // only "True" switches on
        {"SCCheckBox9 True ", "SCCheckBox9", "False"}, // exact
        {"SpinEdit1    17", "SpinEdit1", "17"},        // leading spaces allowed
        {"SpinEdit1", "SpinEdit1", "2"},               // no space: ignored
        {"SpinEdit9 5", "SpinEdit1", "2"},             // unknown key: ignored
        {"spinEdit1 5", "SpinEdit1", "2"},             // no known prefix: ignored
        {"ComboBox2  BSPlayer ", "ComboBox2", "BSPlayer"},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so that a value set by an earlier line cannot pass for the
        // result of this one.
        Fixture f;
        const SettingsReadResult r = f.file.apply(fileOf({QString::fromUtf8(c.line)}));
        EXPECT_TRUE(r.ok) << c.line;
        EXPECT_EQ(f.fields.valueText(c.key), c.expected) << c.line;
    }
    Fixture f;
    f.file.apply(fileOf({"SpinEdit1 3", "SpinEdit1 4"}));
    EXPECT_EQ(f.fields.number(key::TickerPauseMs), 4); // a later line wins
    Fixture trailing;
    EXPECT_FALSE(trailing.file.apply(fileOf({"SpinEdit1 17 "})).ok) << "only leading spaces before a number";
}

// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture local variables. A test has to clear it before installing the handler.
QStringList loggedLines;

void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    loggedLines.append(text);
}

TEST(SettingsFile, NumbersOutsideTheirRangeAreReadAsTheNearestBoundWithOneLogLine)
{
    test::ProgramFolder folder;
    // The small table above sets no bounds, so the ranges come from the real component table.
    Fields fields(componentTable());
    SecretBox box(folder.file("secret.key"));
    ProtectedSettings secrets(box);
    loggedLines.clear();
    // The message handler is shared by the whole process. The previous one is put back before the
    // expectations run, so that later output goes its usual way.
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    const SettingsReadResult r =
        SettingsFile(fields, secrets)
            .apply(fileOf({"SpinEdit13 50", "SpinEdit4 1000", "SpinEdit43 0", "SpinEdit14 1000000000", "SCEdit18 6000",
                           "SCEdit13 -5", "SCEdit43 -99999"}));
    // A text field keeps its text as typed; it is its reading that keeps the range.
    const int fontSizePt = fields.integer(key::FontSizePt);
    // The same field is read a second time on purpose: the list below holds its line once, so a
    // repeated reading must not log again.
    fields.integer(key::FontSizePt);
    const int backgroundColour = bgrFromColour(fields.colour(key::BackgroundColour));
    const int tickerTopPx = fields.integer(key::TickerTopPx);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(fields.number(key::OutlineWidthPx), 10);
    EXPECT_EQ(fields.number(key::OnTopPeriodSec), 100);
    EXPECT_EQ(fields.number(key::ProtocolPeriodMin), 5);
    EXPECT_EQ(fields.number(key::LetterGapPx), 1000);
    EXPECT_EQ(fields.text(key::FontSizePt), "6000");
    EXPECT_EQ(fontSizePt, 300);
    EXPECT_EQ(backgroundColour, 0);
    EXPECT_EQ(tickerTopPx, -32000);
    // Comparing the lists checks the order as well as the texts, and also that no further line was
    // logged.
    EXPECT_EQ(loggedLines, (QStringList{"SpinEdit13: 50 is out of range 0..10; 10 is used",
                                        "SpinEdit4: 1000 is out of range 5..100; 100 is used",
                                        "SpinEdit43: 0 is out of range 5..120; 5 is used",
                                        "SpinEdit14: 1000000000 is out of range 0..1000; 1000 is used",
                                        "SCEdit18: 6000 is out of range 1..300; 300 is used",
                                        "SCEdit13: -5 is out of range 0..16777215; 0 is used",
                                        "SCEdit43: -99999 is out of range -32000..32000; -32000 is used"}));
}

TEST(SettingsFile, DamagedNumberStopsReadingKeepsEarlierValuesAndBackup)
{
    test::ProgramFolder folder;
    Fields fields(table);
    SecretBox box(folder.file("secret.key"));
    ProtectedSettings secrets(box);
    SettingsStorage storage(fields, secrets, folder.path());
    // The bad number stands between two good lines. SpinEdit2 before it takes its 7, SCEdit5 after
    // it keeps its empty default, and failedLine counts from 1, so it is 2.
    const QByteArray damaged = fileOf({"SpinEdit2 7", "SpinEdit1 x7", "SCEdit5 after"});
    folder.write("kadrel.cfg", damaged);
    const SettingsReadResult r = storage.readSettings();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_EQ(r.error, "'x7' is not a valid integer value");
    EXPECT_EQ(fields.number(key::TickerStepPx), 7);
    EXPECT_EQ(fields.text(key::StartStringFile), "");
    EXPECT_EQ(folder.read("kadrel.cfg.bak"), damaged);

    // Writing replaces kadrel.cfg with the current values. The backup must keep the damaged bytes
    // through this, as it is then the only copy of them in the folder.
    storage.write();
    EXPECT_EQ(folder.read("kadrel.cfg.bak"), damaged);
    EXPECT_NE(folder.read("kadrel.cfg"), damaged);

    Fields missing(table);
    test::ProgramFolder empty;
    // A folder without a settings file also gives a result that is not ok, and it has to do so
    // without throwing.
    EXPECT_FALSE(SettingsStorage(missing, secrets, empty.path()).readSettings().ok);
}

TEST(SettingsFile, ProtectedValuesAreSealedOrHashedAndOldPlainValuesAreUpgraded)
{
    Fixture f;
    // An older file: plain values, only scrambled.
    f.file.apply(fileOf({"SCEdit76 ftp-secret", "SCEdit104 1234", "SCEdit102 99"}));
    EXPECT_EQ(f.fields.text(key::FtpReceivePassword), "ftp-secret");
    EXPECT_EQ(f.fields.text(key::AdminPassword), ""); // the entry never holds the stored password
    EXPECT_EQ(f.fields.text(key::AdminPasswordEntry), "");
    // The field is empty, yet the password matches: apply passed it on to secrets and did not put
    // it in Fields.
    EXPECT_TRUE(f.secrets.adminPasswordMatches("1234"));

    // Encoding is what upgrades the plain values. The FTP password is sealed and can be opened
    // again, while the administrator password becomes a hash that can only be compared with an
    // entry.
    const QByteArray saved = f.file.encode();
    const QString text = SettingsFile::decodeLines(saved).join('\n');
    EXPECT_FALSE(text.contains("ftp-secret"));
    EXPECT_FALSE(text.contains("1234"));
    EXPECT_TRUE(text.contains("SCEdit104 $argon2"));
    EXPECT_TRUE(text.contains("SCEdit76 enc:"));

    Fields back(table);
    // Starts without a password, so a match below proves that the hash was read from the saved
    // bytes. It uses the same box because a sealed value needs the same key to open.
    ProtectedSettings backSecrets(f.box);
    SettingsFile(back, backSecrets).apply(saved);
    EXPECT_EQ(back.text(key::FtpReceivePassword), "ftp-secret");
    EXPECT_TRUE(backSecrets.adminPasswordMatches("1234"));
    EXPECT_FALSE(backSecrets.adminPasswordMatches("1235"));

    // With no password set, an empty entry must not count as a match.
    ProtectedSettings none(f.box);
    EXPECT_FALSE(none.adminPasswordMatches(""));
}

TEST(LanguageFile, LinesByKindAndPositionalReading)
{
    Fields fields(table);
    const QStringList lines = LanguageFile(fields).lines();
    // Same count and reverse order as the settings file, but the kind decides the content:
    // filter/title for a file dialog, caption|hint for a button, the hint alone for an edit or
    // combo box, the caption alone for a check box or page.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[5], QStringLiteral("Строковые файлы (*.str)|*.str|Все|*.*/Открыть"));
    EXPECT_EQ(lines[6], QStringLiteral("Старт|Запустить строку"));
    EXPECT_EQ(lines[7], QStringLiteral("Плеер"));
    EXPECT_EQ(lines[8], QStringLiteral("Прозрачный фон строки "));
    EXPECT_EQ(lines[10], QStringLiteral("Файл"));
    EXPECT_EQ(lines[11], QStringLiteral("Бегущая строка"));

    QStringList translated(12);
    // The slash after the filter separates it from the title, and later slashes belong to the
    // title: this gives "Filter|*.str" and "Open/save".
    translated[5] = "Filter|*.str/Open/save";
    // Without a bar the whole text becomes the hint and the caption is emptied.
    translated[6] = "no bar here";
    translated[8] = "Transparent";
    translated.resize(9); // shorter than the component list
    LanguageFile(fields).apply(translated);
    EXPECT_EQ(fields.dialogFilter("OpenDialog1"), "Filter|*.str");
    EXPECT_EQ(fields.dialogTitle("OpenDialog1"), "Open/save");
    EXPECT_EQ(fields.caption("SCButton3"), "");
    EXPECT_EQ(fields.hint("SCButton3"), "no bar here");
    EXPECT_EQ(fields.caption("SCCheckBox9"), "Transparent");
    EXPECT_EQ(fields.hint("SCEdit5"), ""); // beyond the end: emptied
    EXPECT_EQ(fields.caption("TabSheet1"), "");

    // A dialog title survives save and start cycles unchanged.
    for (int i = 0; i < 3; ++i)
        LanguageFile(fields).apply(LanguageFile(fields).lines());
    EXPECT_EQ(fields.dialogTitle("OpenDialog1"), "Open/save");
}
