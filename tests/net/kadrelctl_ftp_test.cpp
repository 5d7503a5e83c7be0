/*
 * Drives the kadrelctl tool against FTP servers started on the local machine and checks exit
 * codes, printed text and the files that arrive on either side. One folder per run holds the
 * server's tree, the settings file and the local side of the transfers. The server has to start
 * first, because its port goes into the settings, which are then stored one at a time with
 * "settings set". The transfer commands take host, login and folders from that file alone, so a
 * passing transfer also shows that the stored values, the sealed password included, read back
 * correctly.
 */
#include "local_server.h"
#include "test_support.h"
#include "vsftpd_server.h"

#include "settings/net_keys.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kadrel::test;

TEST(KadrelctlFtp, DownloadsAndUploadsOnTheSettingsOfAFileWithoutShowingThePassword)
{
    ProgramFolder folder;
    // The Cyrillic letters make the password travel as more than ASCII through the command line,
    // the settings file and the FTP login.
    const QString password = QStringLiteral("pa55-Секрет");
    folder.write(QStringLiteral("server/in/news.str"), "1News\r\n");
    folder.write(QStringLiteral("price.txt"), "price list");
    // The upload's target folder starts empty, so price.txt can be found there later only if the
    // upload put it there.
    ASSERT_TRUE(QDir().mkpath(folder.file("server/out")));
    LocalServer server;
    ASSERT_TRUE(server.startFtp(folder.file("server"), QStringLiteral("op"), password))
        << server.failure().toStdString();

    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file("config")); // the key that seals the passwords
    const QString cfg = folder.file("kadrel.cfg");
    const QString port = QString::number(server.port());
    // The remote folders are written in two forms: "in" without a slash and "/out" with one. Both
    // have to resolve under the folder the server was started on, to server/in and server/out.
    const QList<QStringList> settings = {
        {kadrel::key::FtpReceiveHost, "127.0.0.1"},
        {kadrel::key::FtpReceivePort, port},
        {kadrel::key::FtpReceiveUser, "op"},
        {kadrel::key::FtpReceivePassword, password},
        {kadrel::key::FtpReceiveRemoteFolder, "in"},
        {kadrel::key::FtpReceiveLocalFolder, "inbox"},
        {kadrel::key::FtpSendHost, "127.0.0.1"},
        {kadrel::key::FtpSendPort, port},
        {kadrel::key::FtpSendUser, "op"},
        {kadrel::key::FtpSendPassword, password},
        {kadrel::key::FtpSendRemoteFolder, "/out"},
    };
    // Each entry is a key and its value, so one pass runs "settings set <key> <value> --file
    // <cfg>". The assert stops the test at the first failed write, since transfers on half the
    // settings would fail for a misleading reason.
    for (const QStringList &setting : settings)
        ASSERT_EQ(runTool("kadrelctl", QStringList{"settings", "set"} + setting + QStringList{"--file", cfg}, env).code,
                  0);
    // Checked once both passwords are stored, so it covers the receive and the send direction. The
    // search uses UTF-8 bytes because the file is read as raw bytes.
    EXPECT_FALSE(folder.read("kadrel.cfg").contains(password.toUtf8()));

    const ToolRun down = runTool("kadrelctl", {"ftp", "download", "--file", cfg}, env);
    EXPECT_EQ(down.code, 0) << down.err.toStdString();
    // An exact match: one line per file with its bare name, and nothing else on standard output.
    EXPECT_EQ(down.out, QStringLiteral("downloaded news.str\n"));
    EXPECT_EQ(folder.read("inbox/news.str"), QByteArray("1News\r\n"));

    // The local file is given by its full path, yet the report and the name on the server are just
    // "price.txt".
    const ToolRun up = runTool("kadrelctl", {"ftp", "upload", "--file", cfg, folder.file("price.txt")}, env);
    EXPECT_EQ(up.code, 0) << up.err.toStdString();
    EXPECT_EQ(up.out, QStringLiteral("uploaded price.txt\n"));
    EXPECT_EQ(folder.read("server/out/price.txt"), QByteArray("price list"));

    // A refused login: one line, a non-zero exit, and never the password.
    ASSERT_EQ(runTool("kadrelctl",
                      {"settings", "set", kadrel::key::FtpReceivePassword, "wrong-" + password, "--file", cfg}, env)
                  .code,
              0);
    const ToolRun refused = runTool("kadrelctl", {"ftp", "download", "--file", cfg}, env);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err.count(u'\n'), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("kadrelctl: ftp: ")) << refused.err.toStdString();
    // The wrong password is "wrong-" followed by the real one, so this single search catches
    // either of them being printed. Both streams are joined so that neither can hide it.
    EXPECT_FALSE((refused.out + refused.err).contains(password));
}

// Names come from the server: a name holding control characters reaches the
// terminal with them written out, never as the characters themselves.
TEST(KadrelctlFtp, PrintsServerNamesWithControlCharactersEscaped)
{
    ProgramFolder folder;
    // The name carries ESC and BEL: the sequences would set a terminal's title and clear its
    // screen. This file is expected to be skipped, so it tests the error text.
    folder.write(QStringLiteral("server/in/\x1b]0;owned\x07\x1b[2J.str"), "1a\r\n");
    folder.write(QStringLiteral("server/in/\u009b2Jc1.str"), "1b\r\n");
    LocalServer server;
    ASSERT_TRUE(server.startFtp(folder.file("server"), QStringLiteral("op"), QStringLiteral("pw")))
        << server.failure().toStdString();
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file("config"));
    const QString cfg = folder.file("kadrel.cfg");
    const QList<QStringList> settings = {
        {kadrel::key::FtpReceiveHost, "127.0.0.1"},  {kadrel::key::FtpReceivePort, QString::number(server.port())},
        {kadrel::key::FtpReceiveUser, "op"},         {kadrel::key::FtpReceivePassword, "pw"},
        {kadrel::key::FtpReceiveRemoteFolder, "in"}, {kadrel::key::FtpReceiveLocalFolder, "inbox"}};
    for (const QStringList &setting : settings)
        ASSERT_EQ(runTool("kadrelctl", QStringList{"settings", "set"} + setting + QStringList{"--file", cfg}, env).code,
                  0);

    const ToolRun down = runTool("kadrelctl", {"ftp", "download", "--file", cfg}, env);
    // A skipped name is reported on the error stream but does not fail the run: the other file
    // still arrives and the exit code stays 0.
    EXPECT_EQ(down.code, 0) << down.err.toStdString();
    EXPECT_EQ(down.out, QStringLiteral("downloaded \\x9B2Jc1.str\n"));
    EXPECT_EQ(down.err,
              QStringLiteral(
                  "kadrelctl: ftp: skipped \"\\x1B]0;owned\\x07\\x1B[2J.str\": it could leave the local folder\n"));
    // Only the printed name is escaped. On disk the file keeps the real U+009B character.
    EXPECT_EQ(folder.read(QStringLiteral("inbox/\u009b2Jc1.str")), QByteArray("1b\r\n"));
}

// A screen behind a shop's router reaches a server only through connections it
// opens itself: "Пассивный режим" of a direction makes that direction's
// transfers (and the fleet's, for the upload side) open their data
// connections themselves; off, the server connects back, as before.
TEST(KadrelctlFtp, EachDirectionOpensItsDataConnectionsAsItsPassiveSwitchSays)
{
    using Taken = VsftpdServer::DataConnections;
    // One combination: the kind of data connection the server accepts, the switch's value as
    // settings text, and whether transfers should succeed.
    struct Case {
        Taken server;
        const char *passive;
        bool lands;
    };
    // Transfers land exactly where the switch matches the server. The two mismatches matter as
    // much as the matches: without them a tool that ignored the switch and tried both ways would
    // pass.
    const Case cases[] = {
        {Taken::ActiveOnly, "False", true},
        {Taken::ActiveOnly, "True", false},
        {Taken::PassiveOnly, "True", true},
        {Taken::PassiveOnly, "False", false},
    };
    for (const Case &c : cases) {
        const QString mode = QStringLiteral("%1 server, passive %2")
                                 .arg(c.server == Taken::ActiveOnly ? "active-only" : "passive-only", c.passive);
        // A new folder and server for each case, so a file left by an earlier success cannot
        // satisfy the existence checks of a later one.
        ProgramFolder folder;
        folder.write(QStringLiteral("server/in/news.str"), "1News\r\n");
        folder.write(QStringLiteral("price.txt"), "price list");
        // Creates server/out for the upload and, inside it, the empty screens folder that the
        // fleet command lists at the end.
        ASSERT_TRUE(QDir().mkpath(folder.file("server/out/screens")));
        VsftpdServer server;
        ASSERT_TRUE(server.start(folder.file("server"), c.server)) << server.failure().toStdString();
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.file("config"));
        const QString cfg = folder.file("kadrel.cfg");
        const QString port = QString::number(server.port());
        const QList<QStringList> settings = {
            {kadrel::key::FtpReceiveHost, "127.0.0.1"},
            {kadrel::key::FtpReceivePort, port},
            {kadrel::key::FtpReceiveUser, VsftpdServer::user},
            {kadrel::key::FtpReceivePassword, VsftpdServer::password},
            {kadrel::key::FtpReceiveRemoteFolder, "in"},
            {kadrel::key::FtpReceiveLocalFolder, "inbox"},
            {kadrel::key::FtpReceivePassive, c.passive},
            {kadrel::key::FtpSendHost, "127.0.0.1"},
            {kadrel::key::FtpSendPort, port},
            {kadrel::key::FtpSendUser, VsftpdServer::user},
            {kadrel::key::FtpSendPassword, VsftpdServer::password},
            {kadrel::key::FtpSendRemoteFolder, "out"},
            {kadrel::key::FtpSendPassive, c.passive},
        };
        for (const QStringList &setting : settings)
            ASSERT_EQ(
                runTool("kadrelctl", QStringList{"settings", "set"} + setting + QStringList{"--file", cfg}, env).code,
                0);

        const ToolRun down = runTool("kadrelctl", {"ftp", "download", "--file", cfg}, env);
        // The exit code and the file are checked separately. For an active-only server with "True"
        // the download must both exit non-zero and leave no inbox/news.str behind.
        EXPECT_EQ(down.code == 0, c.lands) << mode.toStdString() << ": " << down.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(folder.file("inbox/news.str")), c.lands) << mode.toStdString();
        const ToolRun up = runTool("kadrelctl", {"ftp", "upload", "--file", cfg, folder.file("price.txt")}, env);
        EXPECT_EQ(up.code == 0, c.lands) << mode.toStdString() << ": " << up.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(folder.file("server/out/price.txt")), c.lands) << mode.toStdString();
        // The fleet's reader lists the screens folder: empty is "no screen" (3), unreadable is 1.
        const ToolRun fleet = runTool("kadrelctl", {"fleet", "status", "--file", cfg}, env);
        // Listing a folder needs a data connection too, so a mismatched switch turns the answer
        // from "empty" (3) into "unreadable" (1).
        EXPECT_EQ(fleet.code, c.lands ? 3 : 1) << mode.toStdString() << ": " << fleet.err.toStdString();
    }
}
