// kadrelctl settings dump|get|set against real files.

#include "app/component_table.h"
#include "app/settings_file.h"

#include "common/text_file.h"
#include "test_support.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

test::ToolRun kadrelctl(const test::ProgramFolder &folder, const QStringList &args)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + "config");
    return test::runTool(QStringLiteral("kadrelctl"), args, env);
}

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
    folder.write("kadrel.cfg", fileOf({"", "SCEdit5  блок.str ", "SpinEdit1 4", "SCEdit76 secret", "Unknown line"}));

    test::ToolRun dump = kadrelctl(folder, {"settings", "dump", "--file", cfg});
    EXPECT_EQ(dump.code, 0) << dump.err.toStdString();
    EXPECT_EQ(dump.out, QStringLiteral("SCEdit5  блок.str \nSpinEdit1 4\nSCEdit76 (protected)\n"));

    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCEdit5", "--file", cfg}).out, QStringLiteral("блок.str\n"));
    EXPECT_EQ(kadrelctl(folder, {"settings", "get", "SCEdit92", "--file", cfg}).out, "(protected)\n");

    test::ToolRun set = kadrelctl(folder, {"settings", "set", "SpinEdit1", "12", "--file", cfg});
    EXPECT_EQ(set.code, 0) << set.err.toStdString();
    const QStringList lines = SettingsFile::decodeLines(folder.read("kadrel.cfg"));
    EXPECT_EQ(lines, (QStringList{"", QStringLiteral("SCEdit5  блок.str "), "SpinEdit1 12", "SCEdit76 secret", "Unknown line"}));

    EXPECT_EQ(kadrelctl(folder, {"settings", "set", "SCEdit92", "pass", "--file", cfg}).code, 0);
    EXPECT_TRUE(SettingsFile::decodeLines(folder.read("kadrel.cfg")).last().startsWith("SCEdit92 enc:"));
}

TEST(KadrelctlSettings, BadInputGivesOneLineErrorsAndNeverWrites)
{
    test::ProgramFolder folder;
    const QString cfg = folder.file("kadrel.cfg");
    const QByteArray damaged = fileOf({"SpinEdit1 x", "SCEdit5 a"});
    folder.write("kadrel.cfg", damaged);
    struct Case {
        QStringList args;
    } cases[] = {
        {{"settings", "get", "NoSuchKey", "--file", cfg}},
        {{"settings", "get", "SCEdit5", "--file", cfg}},              // damaged line
        {{"settings", "set", "SCEdit5", "b", "--file", cfg}},         // damaged line
        {{"settings", "get", "SCEdit5", "--file", folder.file("none.cfg")}},
    };
    for (const Case &c : cases) {
        test::ToolRun r = kadrelctl(folder, c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    EXPECT_EQ(folder.read("kadrel.cfg"), damaged);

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
    Fields fields(componentTable());
    SecretBox box(folder.path() + "config/kadrel/secret.key");
    ProtectedSettings secrets(box);
    ASSERT_TRUE(SettingsFile(fields, secrets).apply(folder.read("new.cfg")).ok);
    EXPECT_TRUE(secrets.adminPasswordMatches("4321"));
    EXPECT_EQ(fields.number("SpinEdit1"), 2);
    EXPECT_EQ(SettingsFile::decodeLines(folder.read("new.cfg")).size(), qsizetype(componentTable().size()));
}
