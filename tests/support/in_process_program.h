#pragma once

// The whole program in the test's process: the shell on a simulated clock,
// with a recording notifier and fakes for the machine's devices. For tests
// that link kadrel_shell.

#include "main/shell.h"

#include "app/settings_file.h"
#include "settings/component_table.h"
#include "settings/fields.h"

#include "common/simulated_clock.h"
#include "no_power.h"
#include "platform/fake_parallel_port.h"
#include "platform/fake_speaker.h"
#include "test_support.h"

#include <memory>
#include <utility>
#include <vector>

namespace kadrel::test {

struct InProcessProgram {
    explicit InProcessProgram(const QString &startsAt = QStringLiteral("13.10.2010 12:00:00")) : clock(at(startsAt)) {}

    ProgramFolder folder;
    SimulatedClock clock;
    RecordingNotifier notifier;
    NoPower power;
    FakeParallelPort port;
    FakeSpeaker speaker;
    SecretBox box{folder.file("secret.key")};
    std::unique_ptr<Shell> shell;

    void start()
    {
        shell = std::make_unique<Shell>(folder.path(), clock, notifier, Devices{power, port, speaker}, box);
    }

    // "kadrel.cfg" with these settings (the rest at their defaults), then the start-up.
    void startWith(const std::vector<std::pair<const char *, QString>> &settings)
    {
        Fields fields(componentTable());
        ProtectedSettings secrets(box);
        for (const auto &[key, value] : settings)
            SettingsFile(fields, secrets).applyValue(QString::fromLatin1(key), value);
        folder.write(QStringLiteral("kadrel.cfg"), SettingsFile(fields, secrets).encode());
        start();
        shell->initial();
    }
};

} // namespace kadrel::test
