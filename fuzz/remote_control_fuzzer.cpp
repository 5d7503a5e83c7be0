// Remote-control requests of the running copy, one per line as the instance
// channel hands them over (UTF-8, trimmed, at most one request's length). Each
// answer is one line: "ok", an "error ..." text or the status object; a phrase
// reaches the running string as it was sent.

#include "fuzz_input.h"

#include "../tests/panel/control_panel_recorder.h"
#include "app/instance_channel.h"
#include "settings/component_table.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/simulated_clock.h"
#include "panel/control_panel.h"
#include "panel/remote_control.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    SimulatedClock clock{QDateTime(QDate(2024, 3, 1), QTime(14, 5))};
    RecordingNotifier notifier;
    Fields fields(componentTable());
    Context context{clock, notifier, fields, folder.path() + u'/'};
    test::ControlPanelRecorder recorder;
    ControlPanel panel(context, recorder.links());
    panel.setWindows(&recorder);
    RemoteControl remote(panel);

    for (const QByteArray &bytes : fuzz::bytesOf(data, size).split('\n')) {
        const QString line = QString::fromUtf8(bytes.left(InstanceChannel::maxRequestBytes)).trimmed();
        recorder.pendingPhrase.clear();
        const QString answer = remote.handle(line);
        if (answer.contains(u'\n'))
            std::abort(); // an answer is one line
        if (answer != QLatin1String("ok") && !answer.startsWith(QLatin1String("error "))
            && QJsonDocument::fromJson(answer.toUtf8()).isNull())
            std::abort();
        if (line.startsWith(QLatin1String("phrase ")) && answer == QLatin1String("ok")
            && recorder.pendingPhrase != line.mid(7))
            std::abort(); // the phrase changed on its way
    }
    return 0;
}
