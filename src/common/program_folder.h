#pragma once

// The folder the program keeps its files in (settings, language, panel,
// string, plan, state and protocol files). An installed program lives in a
// folder only root may write, so that no operator can replace it; its files
// then live in the folder "data" beside it, which the operators' group may
// write. A build tree has no such folder: there the files lie beside the
// executable.

#include <QString>

namespace kadrel {

inline constexpr const char *programDataFolderName = "data";

// The program folder for an executable in executableFolder, with a trailing separator.
QString programFolderFor(const QString &executableFolder);

} // namespace kadrel
