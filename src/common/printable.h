#pragma once

// Text from outside (a server's names and replies, lines of the program's
// files) made safe to print or log: every control character written as
// \xHH, and '\' as "\\", so that it cannot drive the terminal it is printed
// on. Lines of the program's files keep their backslashes (Windows-style
// paths in plans and settings read as written).

#include <QString>

namespace kadrel {

enum class Backslash { Escaped, Kept };
QString printable(const QString &text, Backslash backslash = Backslash::Escaped);

} // namespace kadrel
