// A "kadrel.cfg" from anywhere (kadrelctl, an FTP download, a damaged disk)
// is read into the fields, written back and read again: no crash, and what
// the program writes reads back clean.

#include "fuzz_input.h"

#include "settings/component_table.h"
#include "app/protected_settings.h"
#include "app/settings_file.h"
#include "settings/fields.h"
#include "platform/secret_box.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static SecretBox box(QDir(folder.path()).filePath(QStringLiteral("secret.key")));
    static ProtectedSettings secrets(box);
    Fields fields(componentTable());
    SettingsFile file(fields, secrets);
    file.apply(fuzz::bytesOf(data, size));
    const QByteArray written = file.encode();

    Fields again(componentTable());
    SettingsFile reread(again, secrets);
    if (!reread.apply(written).ok)
        std::abort(); // a file the program wrote must read back clean
    SettingsFile::withLine(fuzz::bytesOf(data, size), QStringLiteral("SpinEdit1"), QByteArrayLiteral("SpinEdit1 5"));
    return 0;
}
