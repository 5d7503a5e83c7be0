// Plan-file lines as the dispatcher and kadrelctl read them: every field of a
// line, and the date-time parser on its own.

#include "fuzz_input.h"

#include "common/error.h"
#include "dispatcher/plan_date_time.h"
#include "dispatcher/plan_line.h"

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &text : fuzz::linesOf(data, size)) {
        const PlanLine line(text);
        line.isBlank();
        parsePlanDateTime(text, 2010);
        try {
            line.start(2010);
            line.stop(2010);
            line.slotNumber();
            line.typeLetter();
            line.slotText();
            line.holdCharacter();
        } catch (const Error &) {
            // the conversion errors the dispatcher reports
        }
    }
    return 0;
}
