#pragma once

// The two string file formats, parsed from lines (the file helper reads and
// writes them as Windows-1251 text with CR LF line ends).
//
// Source file (".txt"): groups of "^index", "~tariff", "!DD.MM.YY", text. An
// announcement is taken while the reference moment is before its date.
// Processed file (".str"): every line goes by its first character to the
// index list ("^"), the tariff list ("~") or the text list (anything else).

#include "string_block_content.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace kadrel::stringfile {

// Called with (lines done, lines in all) as parsing proceeds.
using Progress = std::function<void(int done, int total)>;

StringBlockContent parseSource(const QStringList &lines, const QDateTime &reference, const Progress &progress = {});
StringBlockContent parseProcessed(const QStringList &lines, const Progress &progress = {});

// The lines SaveStrFile writes: "^" + index, "~" + tariff, text per
// announcement; the text lines alone when the index list is not as long as
// the text list.
QStringList processedLines(const StringBlockContent &content);

// "DD.MM.YY" (day and month of one or two digits; a four-digit year is taken
// as it stands, a two-digit one as the year closest to referenceYear).
std::optional<QDate> parseShortDate(const QString &text, int referenceYear);

} // namespace kadrel::stringfile
