// String files (.txt source and .str processed) as they arrive by FTP or from
// an editor: both parsers take any lines.

#include "fuzz_input.h"

#include "common/error.h"
#include "ticker/string_file.h"

#include <QDateTime>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzz::linesOf(data, size);
    const QDateTime reference(QDate(2010, 10, 13), QTime(12, 0));
    for (auto parse : {+[](const QStringList &l, const QDateTime &at) { return stringfile::parseSource(l, at); },
                       +[](const QStringList &l, const QDateTime &) { return stringfile::parseProcessed(l); }}) {
        try {
            parse(lines, reference);
        } catch (const Error &) {
            // a refusal with the operator's text is a result, not a fault
        }
    }
    return 0;
}
