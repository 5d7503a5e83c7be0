#pragma once

// The services the network exchange is handed, on a simulated clock, and the
// ticker's lines kept in memory.

#include "outputs/running_string.h"

#include "settings/component_table.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "test_support.h"

namespace kadrel::test {

class MemoryTickerText : public TickerText {
public:
    TickerLines lines() const override { return current; }
    void replaceLines(const TickerLines &lines) override
    {
        current = lines;
        ++replacements;
    }
    TickerLines current;
    int replacements = 0;
};

struct NetFixture {
    NetFixture()
        : clock(at("15.12.2026 06:00:00")), fields(componentTable()), context{clock, notifier, fields, folder.path()}
    {
    }
    ProgramFolder folder;
    SimulatedClock clock;
    RecordingNotifier notifier;
    Fields fields;
    Context context;
    MemoryTickerText ticker;
};

} // namespace kadrel::test
