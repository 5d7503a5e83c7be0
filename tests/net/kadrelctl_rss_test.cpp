/*
 * Runs "kadrelctl rss show" on feeds served over local HTTP and on the same folder read directly,
 * and checks what is printed. A readable feed yields its ticker lines on standard output with exit
 * code 0. A refused one yields exit code 1, nothing on standard output and a one-line reason on
 * the error stream.
 */
#include "common/text_file.h"
#include "local_server.h"
#include "test_support.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace kadrel::test;

TEST(KadrelctlRss, ShowsTheLinesAFeedWouldAddAndRefusesWhatTheProgramRefuses)
{
    ProgramFolder site;
    // The bytes are really windows-1251, matching the declared encoding, and the first title holds
    // a line break that must come out as a single space.
    site.write(QStringLiteral("news.xml"), kadrel::textfile::toCp1251(QStringLiteral(
                                               "<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss version=\"2.0\">"
                                               "<channel><lastBuildDate>сегодня</lastBuildDate>"
                                               "<item><title>Первая\r\nновость</title></item></channel></rss>")));
    site.write(QStringLiteral("dtd.xml"),
               "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"b\">]>"
               "<rss version=\"2.0\"><channel><item><title>&a;</title></item></channel></rss>");
    site.write(QStringLiteral("old.xml"), "<rss version=\"0.92\"><channel/></rss>");
    LocalServer server;
    ASSERT_TRUE(server.startHttp(site.path())) << server.failure().toStdString();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    const ToolRun shown = runTool(QStringLiteral("kadrelctl"), {"rss", "show", base + "news.xml"});
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, QStringLiteral(" _ сегодня\n _ Первая новость\n"));
    // A plain path in place of an address has to give the same lines as the HTTP download.
    const ToolRun file = runTool(QStringLiteral("kadrelctl"), {"rss", "show", site.file("news.xml")});
    EXPECT_EQ(file.out, shown.out);

    // A title is the server's text: a terminal control in it reaches neither the string nor the terminal;
    // a backslash stays as written.
    site.write(QStringLiteral("controls.xml"), QStringLiteral("<rss version=\"2.0\"><channel><item><title>a\u009B2Jb\\c"
                                                              "</title></item></channel></rss>")
                                                   .toUtf8());
    // U+009B turns into a space while "2Jb\c" after it stays, which leaves "a 2Jb\c".
    const ToolRun controls = runTool(QStringLiteral("kadrelctl"), {"rss", "show", base + "controls.xml"});
    EXPECT_EQ(controls.out, QStringLiteral(" _ a 2Jb\\c\n"));

    // The missing file appears twice because the two sources fail differently: over HTTP it is
    // "not found", as a path it is "cannot read".
    const struct {
        QString address;
        const char *reason;
    } refused[] = {
        {base + "dtd.xml", "DTD"},
        {base + "old.xml", "not RSS 2.0"},
        {base + "gone.xml", "not found"},
        {site.file("gone.xml"), "cannot read"},
    };
    for (const auto &c : refused) {
        const ToolRun run = runTool(QStringLiteral("kadrelctl"), {"rss", "show", c.address});
        EXPECT_EQ(run.code, 1) << c.address.toStdString();
        // Empty output matters to scripts: a refused feed must not leave partial lines that look
        // like a result.
        EXPECT_TRUE(run.out.isEmpty()) << c.address.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString(); // one line
    }
}
