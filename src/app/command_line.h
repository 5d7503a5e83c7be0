#pragma once

#include <QStringList>

namespace kadrel {

// The one word the program takes. Only the first argument is looked at; the
// forms are exact (case-sensitive), and "r"/"R" count only as the sole argument.
// "--help" ("-h") and "--version" are answered without a display.
enum class StartWord { None, Down, Sleep, Kill, Immediate, Help, Version };

StartWord parseStartWord(const QStringList &argumentsAfterProgram);

// What "kadrel7 --help" prints.
QString startHelpText();

} // namespace kadrel
