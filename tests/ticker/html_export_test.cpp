#include "ticker/html_export.h"

#include "common/error.h"
#include "common/text_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

const QStringList head = lines({
    "<html>",
    "<head>",
    "<title>Бегущая строка</title>",
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\">",
    "</head>",
    "<body bgcolor=\"#CCFFCC\" text=\"black\" link=\"blue\" vlink=\"purple\" alink=\"red\">",
    "<p align=\"center\"><b>Бегущая строка на 15.12.2026 6:05:09 </b></p>",
});
const QStringList tail = lines({"</body>", "</html>"});

} // namespace

TEST(HtmlExport, EachLineBecomesAnEscapedParagraphWithNoLetterCut)
{
    const struct {
        const char *source;
        const char *paragraph; // nullptr: no paragraph
    } cases[] = {
        {"1Скидки.", "<p> Скидки.</p>"},            // the last letter stays
        {"1  Распродажа   ", "<p> Распродажа</p>"}, // only the spaces around go
        {"1Я", nullptr},                            // one letter is too little
        {"1 Я ", nullptr},
        {"^12", nullptr}, // index and tariff lines of a ".str" file
        {"~3", nullptr},
        {"2a<b>c<d", "<p> abc&lt;d</p>"}, // first "<" and ">" go, the rest is escaped
        {"3[x]{y}^z#w#", "<p> xyzw#</p>"},
        {"4Кофе & чай \"Утро\"", "<p> Кофе &amp; чай &quot;Утро&quot;</p>"},
        {"5<script>alert(1)</script>", "<p> scriptalert(1)&lt;/script&gt;</p>"},
        {"6<>", "<p> </p>"}, // two characters before the removal: a paragraph
    };
    for (const auto &c : cases) {
        const QStringList page = htmlexport::pageLines({QString::fromUtf8(c.source)}, at("15.12.2026 06:05:09"));
        QStringList expected = head;
        if (c.paragraph)
            expected.append(QString::fromUtf8(c.paragraph));
        expected += tail;
        EXPECT_EQ(page, expected) << c.source;
    }
}

TEST(HtmlExport, FileStrToHtmlWritesTheWholePageInWindows1251WithCrLf)
{
    ProgramFolder folder;
    textfile::writeLines(folder.file("ftp.str"), lines({"1Первое объявление.", "2Второе", "^7", "~1"}));
    htmlexport::FileStrToHtml(folder.file("ftp.str"), folder.file("run_string.htm"), at("15.12.2026 06:05:09"));
    const QStringList expected = head + lines({"<p> Первое объявление.</p>", "<p> Второе</p>"}) + tail;
    EXPECT_EQ(folder.read("run_string.htm"), textfile::toCp1251(expected.join("\r\n") + "\r\n"));

    // An empty source gives the page with its heading only; a missing one leaves the page as it was.
    textfile::writeBytes(folder.file("empty.str"), {});
    htmlexport::FileStrToHtml(folder.file("empty.str"), folder.file("run_string.htm"), at("15.12.2026 06:05:09"));
    EXPECT_EQ(textfile::readLines(folder.file("run_string.htm"), textfile::contentFileMaxBytes), head + tail);
    EXPECT_THROW(
        htmlexport::FileStrToHtml(folder.file("gone.str"), folder.file("run_string.htm"), at("15.12.2026 06:05:09")),
        Error);
    EXPECT_EQ(textfile::readLines(folder.file("run_string.htm"), textfile::contentFileMaxBytes), head + tail);
}
