// Administrator access: closing page sets at start, the login against the
// stored hash, and a plain password from an old settings file.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "app/settings_file.h"
#include "app/settings_storage.h"
#include "common/notifier.h"
#include "common/text_file.h"
#include "panel/admin_access.h"
#include "panel/admin_access_pages.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Notes each visibility change as text in call order, so one list comparison checks which page
// sets were touched, how, and in what sequence. An empty list means that none was touched.
class RecordingPages : public AdminAccessPages {
public:
    void setPageSetVisible(const QString &pageSet, bool visible) override
    {
        calls.append(pageSet + (visible ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
    }
    QStringList calls;
};

// One program run: fields, secrets and the settings files of one folder.
struct ProgramRun {
    explicit ProgramRun(const test::ProgramFolder &folder)
        : box(folder.file("secret.key")), storage(fields, secrets, folder.path())
    {
    }
    // login() takes no argument, so the entry has to be in its field before the call.
    Login login(const QString &entry)
    {
        fields.setText(key::AdminPasswordEntry, entry);
        return access.login();
    }
    // Members are built in this order, whatever the initialiser list says: secrets needs box,
    // storage needs fields and secrets, and access needs fields, notifier, secrets and pages.
    // Moving one above something it uses would pass on an object that is not yet constructed.
    Fields fields{componentTable()};
    SecretBox box;
    ProtectedSettings secrets{box};
    SettingsStorage storage;
    RecordingNotifier notifier;
    RecordingPages pages;
    AdminAccess access{fields, notifier, secrets, pages};
};

// A successful login shows all five, PageControl5 included, although none of the closing switches
// tested below hides that one.
const QStringList openedInOrder{QStringLiteral("PageControl2 shown"), QStringLiteral("PageControl3 shown"),
                                QStringLiteral("PageControl4 shown"), QStringLiteral("PageControl5 shown"),
                                QStringLiteral("PageControl7 shown")};

// Returns the value as it stands in the file, from the first line with the password's key. Lines
// that do not split into a setting are skipped, and a file without the key gives an empty string.
QString storedAdminValue(const QByteArray &file)
{
    for (const QString &line : SettingsFile::decodeLines(file)) {
        SettingsLine setting;
        if (SettingsFile::splitLine(line, setting) && setting.key == QLatin1String(key::AdminPassword))
            return setting.rawValue;
    }
    return {};
}

TEST(AdminAccess, PlainPasswordFromAnOldFileLogsInAndIsStoredHashedAtTheNextSave)
{
    test::ProgramFolder folder;
    // The line break is added after scrambling, so it stays readable as the end of the line.
    folder.write("kadrel.cfg", SettingsFile::scramble(textfile::toCp1251(QStringLiteral("SCEdit104 2468"))) + "\r\n");
    {
        // The block ends the first run before the second begins, so the two share the folder's
        // files and no objects.
        ProgramRun run(folder);
        ASSERT_TRUE(run.storage.readSettings().ok);
        EXPECT_EQ(run.login(QStringLiteral("2468")), Login::Opened);
        EXPECT_EQ(run.pages.calls, openedInOrder);
        EXPECT_EQ(run.notifier.messages, std::vector<QString>{QStringLiteral("Доступ к настройкам открыт")});
        EXPECT_EQ(run.fields.text(key::AdminPasswordEntry), QStringLiteral("2468")) << "the entry keeps its text";
        run.storage.write();
    }
    const QString stored = storedAdminValue(folder.read("kadrel.cfg"));
    EXPECT_TRUE(password::isHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("2468")));

    // This run has fields of its own, so "2468" can open access here only through what write()
    // left on disk. The wrong password goes first to show that a refusal does not block a later
    // correct login.
    ProgramRun next(folder);
    ASSERT_TRUE(next.storage.readSettings().ok);
    EXPECT_EQ(next.login(QStringLiteral("1357")), Login::Refused);
    EXPECT_EQ(next.notifier.messages, std::vector<QString>{QStringLiteral("Пароль неверен!")});
    EXPECT_TRUE(next.pages.calls.isEmpty()) << "a wrong password changes nothing";
    EXPECT_EQ(next.login(QStringLiteral("2468")), Login::Opened);
}

TEST(AdminAccess, WithNoPasswordSetEveryLoginIsRefused)
{
    test::ProgramFolder folder;
    ProgramRun run(folder);
    // The empty entry is the risky case: it must not count as equal to a password that was never
    // set.
    for (const QString &entry : {QString(), QStringLiteral("0000")})
        EXPECT_EQ(run.login(entry), Login::Refused) << entry.toStdString();
    EXPECT_EQ(run.notifier.messages, std::vector<QString>(2, QStringLiteral("Пароль неверен!")));
    EXPECT_TRUE(run.pages.calls.isEmpty());
}

TEST(AdminAccess, EachSwitchClosesItsPageSetAtStart)
{
    struct Case {
        BoolKey closingSwitch;
        const char *hidden;
    };
    const Case cases[] = {
        {key::CloseSettingsPages, "PageControl2 hidden"},
        {key::CloseDispatcherPages, "PageControl3 hidden"},
        {key::CloseFtpPages, "PageControl4 hidden"},
        {key::CloseInternetPages, "PageControl7 hidden"},
    };
    test::ProgramFolder folder;
    {
        ProgramRun run(folder);
        run.access.applyClosedAccess();
        EXPECT_TRUE(run.pages.calls.isEmpty()) << "all switches off: nothing is hidden";
    }
    for (const Case &c : cases) {
        // A new run for each case keeps the previous switch from staying on. The expected list has
        // exactly one element, so a switch that also hid another page set would fail.
        ProgramRun run(folder);
        run.fields.setOn(c.closingSwitch, true);
        run.access.applyClosedAccess();
        EXPECT_EQ(run.pages.calls, QStringList{QString::fromLatin1(c.hidden)}) << c.closingSwitch;
    }
}

} // namespace
