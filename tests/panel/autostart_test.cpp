// The autostart entry and the help notice.

#include "settings/component_table.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "panel/autostart.h"
#include "panel/autostart_entry.h"
#include "panel/panel_support_notice.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

const QString question =
    QStringLiteral("Прописка программы в автозагрузке: Вы уверенны,что программа должна запускаться "
                   "из текущего места на диске при следующей загрузке Windows?");
const QString done = QStringLiteral("Внесен пункт  меню \"Пуск\\Программы\\Автозагрузка\\Kadrel\".После перезагрузки "
                                    "программа \"Kadrel7\" стартует автоматически.");

TEST(AutostartEntry, ExecArgumentsAreQuotedAndEscapedAsDesktopEntriesRequire)
{
    struct Case {
        const char *path;
        const char *exec;
    };
    // Backslashes are doubled once more by the C++ literals. In the entry, a quote mark, dollar or
    // backtick gets two backslashes in front: quoting the argument adds one, and escaping the
    // string value doubles it. By the same two steps one backslash becomes two, then four. A
    // percent sign is doubled but does not call for quotes, while a space, an apostrophe or
    // brackets need quotes and no escape.
    const Case cases[] = {
        {"/opt/kadrel/kadrel7", "/opt/kadrel/kadrel7"},
        {"/home/op/Экран 1/kadrel7", "\"/home/op/Экран 1/kadrel7\""},
        {"/srv/100%/kadrel7", "/srv/100%%/kadrel7"},
        {"/srv/a\"b$c`d/kadrel7", "\"/srv/a\\\\\"b\\\\$c\\\\`d/kadrel7\""},
        {"/srv/back\\slash/kadrel7", "\"/srv/back\\\\\\\\slash/kadrel7\""},
        {"/srv/it's (new)/kadrel7", "\"/srv/it's (new)/kadrel7\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(autostartentry::execArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(AutostartEntry, EntryStartsTheProgramFromItsOwnFolder)
{
    // The folder contains a space, yet only Exec is quoted; Path takes the rest of its line as it
    // is.
    const QByteArray text = autostartentry::text(QStringLiteral("/home/op/Экран 1/kadrel7"));
    EXPECT_EQ(text, QStringLiteral("[Desktop Entry]\nType=Application\nName=Kadrel\nComment=Kadrel\n"
                                   "Exec=\"/home/op/Экран 1/kadrel7\"\nPath=/home/op/Экран 1\nTerminal=false\n")
                        .toUtf8());
}

class AutostartTest : public testing::Test {
protected:
    // The name is appended without a separator, so path() has to end in a slash. Nothing creates
    // this folder beforehand, which leaves that to request().
    QString autostartFolder() const { return home.path() + "config/autostart"; }
    test::ProgramFolder home;
    RecordingNotifier notifier;
};

TEST_F(AutostartTest, OkWritesTheEntryAndASecondPressReplacesIt)
{
    // Passing the folder explicitly keeps the test out of the user's real autostart folder.
    Autostart first(notifier, QStringLiteral("/opt/old/kadrel7"), autostartFolder());
    first.request();
    EXPECT_EQ(notifier.questions, std::vector<QString>{question});
    EXPECT_EQ(notifier.questionButtons, std::vector<Buttons>{Buttons::OkCancel});
    EXPECT_EQ(notifier.messages, std::vector<QString>{done});
    ASSERT_TRUE(QFileInfo::exists(autostartFolder() + "/Kadrel.desktop")) << "the folder is created when missing";

    // Moved to another folder: the entry points to the old place until pressed again.
    Autostart moved(notifier, QStringLiteral("/opt/new place/kadrel7"), autostartFolder());
    // Constructing the second object writes nothing; the old Path line stays until request() is
    // confirmed.
    EXPECT_TRUE(home.read("config/autostart/Kadrel.desktop").contains("\nPath=/opt/old\n"));
    moved.request();
    // Comparing the whole listing shows that the entry was replaced and no second file was left
    // beside it.
    EXPECT_EQ(QDir(autostartFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Kadrel.desktop")});
    EXPECT_EQ(home.read("config/autostart/Kadrel.desktop"),
              autostartentry::text(QStringLiteral("/opt/new place/kadrel7")));
}

TEST_F(AutostartTest, CancelWritesNothing)
{
    // No stands for the Cancel button here and has to be set before request() asks.
    notifier.answer = Answer::No;
    Autostart autostart(notifier, QStringLiteral("/opt/kadrel/kadrel7"), autostartFolder());
    autostart.request();
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(QFileInfo::exists(autostart.entryPath()));
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsReportedInsteadOfConfirmed)
{
    test::ProgramFolder blocked;
    // An ordinary file already holds the folder's name, so the folder cannot be made. Unlike
    // removed permissions, this also fails for a privileged user.
    blocked.write("autostart", "a file where the folder should be");
    Autostart autostart(notifier, QStringLiteral("/opt/kadrel/kadrel7"), blocked.file("autostart"));
    autostart.request();
    EXPECT_TRUE(notifier.messages.empty()) << "no confirmation";
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_TRUE(notifier.errors[0].contains(blocked.file("autostart"))) << notifier.errors[0].toStdString();
}

TEST_F(AutostartTest, DefaultFolderIsTheUsersXdgConfigFolder)
{
    // A null result means the variable was not set, which differs from set but empty; the restore
    // below relies on that. The check in between is an EXPECT because a failed ASSERT would return
    // early and leave the changed variable to later tests.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.path() + "xdg").toUtf8());
    Autostart autostart(notifier, QStringLiteral("/opt/kadrel/kadrel7"));
    EXPECT_EQ(autostart.entryPath(), home.path() + "xdg/autostart/Kadrel.desktop");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(SupportNotice, NamesTheSupportSite)
{
    Fields fields(componentTable());
    RecordingNotifier notifier;
    showSupportNotice(fields, notifier);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], QStringLiteral("Техническая поддержка на сайте ") + supportAddress(fields));
    // Without this check an empty address would pass, since the expected message above is built
    // from the same call.
    EXPECT_FALSE(supportAddress(fields).isEmpty());
}

} // namespace
