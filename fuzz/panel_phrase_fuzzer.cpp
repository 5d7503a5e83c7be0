// "panel.txt" as the control panel loads it: any bytes give a phrase list,
// and the list saved reads back the same, empty rows included.

#include "fuzz_folder.h"
#include "fuzz_input.h"

#include "common/error.h"
#include "panel/panel_phrase_list.h"

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeInput(QStringLiteral("panel.txt"), fuzz::bytesOf(data, size));
    PanelPhraseList list;
    try {
        list.load(path);
    } catch (const Error &) {
        return 0;
    }
    const QStringList loaded = list.phrases();
    list.save(path);
    PanelPhraseList again;
    again.load(path);
    if (again.phrases() != loaded)
        std::abort(); // saved phrases read back otherwise
    return 0;
}
