#pragma once

#include <QStringList>

namespace kadrel {

// The one word the program takes. Only the first argument is looked at; the
// forms are exact (case-sensitive), and "r"/"R" count only as the sole argument.
enum class StartWord { None, Down, Sleep, Kill, Immediate };

StartWord parseStartWord(const QStringList &argumentsAfterProgram);

} // namespace kadrel
