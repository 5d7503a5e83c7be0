#pragma once

#include <QByteArray>

namespace kadrel::test {

// An uncompressed SWF 6 movie of one 200 x 200 frame whose only action is trace(text).
QByteArray traceMovie(const QByteArray &text);

} // namespace kadrel::test
