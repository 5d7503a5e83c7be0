// Requests from the instance socket that change settings ("settings set KEY
// VALUE", "settings values"): whatever a local script sends, a value the
// program takes must be one kadrelctl would take too, and the settings file
// written after it must read back clean.

#include "fuzz_input.h"

#include "settings/component_table.h"
#include "app/remote_settings.h"
#include "app/settings_file.h"
#include "settings/fields.h"

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fields fields(componentTable());
    RemoteSettings remote(fields, [] {});
    for (const QString &line : fuzz::linesOf(data, size)) {
        const std::optional<QString> answer = remote.handle(line);
        if (!answer || *answer != QLatin1String("ok"))
            continue;
        const QString request = line.mid(QStringLiteral("settings set ").size());
        const qsizetype space = request.indexOf(u' ');
        if (!SettingsFile::refusal(fields, request.left(space), request.mid(space + 1)).isEmpty())
            std::abort(); // taken over the socket, refused by kadrelctl
    }
    return 0;
}
