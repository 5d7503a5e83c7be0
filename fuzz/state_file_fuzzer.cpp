// The dispatcher's state file as a restart reads it: the first line, then the
// line's stop moment that decides whether to resume. What the dispatcher
// writes must read back as the same line.

#include "fuzz_folder.h"
#include "fuzz_input.h"

#include "common/error.h"
#include "dispatcher/dispatcher_texts.h"
#include "dispatcher/plan_line.h"
#include "dispatcher/state_file.h"

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StateFile state(fuzz::folderPath());
    fuzz::writeInput(text::StateFileName, fuzz::bytesOf(data, size));
    QString line;
    try {
        line = state.read();
    } catch (const Error &) {
        return 0;
    }
    try {
        PlanLine(line).stop(2010);
    } catch (const Error &) {
        // not a plan line: the restart searches the plan instead
    }
    state.write(line);
    if (state.read() != line)
        std::abort(); // the state written is not the state read back
    return 0;
}
