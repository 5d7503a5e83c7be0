#pragma once

// Fields with every default, a simulated clock, a recording notifier and a
// power control that counts its calls.

#include "settings/component_table.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "common/simulated_clock.h"
#include "platform/power_control.h"
#include "test_support.h"

namespace kadrel::test {

class CountingPowerControl : public PowerControl {
public:
    QString logOffForce() override { return {}; }
    QString suspend() override { return {}; }
    QString powerOff() override
    {
        ++powerOffs;
        return refusal;
    }
    int powerOffs = 0;
    QString refusal;
};

struct PanelFixture {
    explicit PanelFixture(const QString &start = QStringLiteral("01.03.2024 14:05:30"))
        : clock(at(start)), fields(componentTable()), context{clock, notifier, fields, folder.path()}
    {
    }
    SimulatedClock clock;
    RecordingNotifier notifier;
    Fields fields;
    ProgramFolder folder;
    Context context;
    CountingPowerControl power;
};

} // namespace kadrel::test
