// A "kadrel_lang.cfg" in any state is applied to the main window's texts,
// written out and applied again: the second round gives the same file.

#include "fuzz_input.h"

#include "settings/component_table.h"
#include "app/language_file.h"
#include "settings/fields.h"

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fields fields(componentTable());
    LanguageFile file(fields);
    file.apply(fuzz::linesOf(data, size));
    const QStringList written = file.lines();
    Fields again(componentTable());
    LanguageFile reread(again);
    reread.apply(written);
    if (reread.lines() != written)
        std::abort();
    return 0;
}
