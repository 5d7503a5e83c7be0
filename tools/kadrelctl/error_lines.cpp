/*
 * Collects written text into whole lines and puts each on the target stream, prefixed unless it
 * already is.
 */
#include "error_lines.h"

namespace kadrelctl {

namespace {
constexpr char prefix[] = "kadrelctl: ";
}

ErrorLines::ErrorLines(std::FILE *target) : m_target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ErrorLines::~ErrorLines()
{
    // A last line without a newline is still pending here.
    if (!m_pending.isEmpty())
        writeLine(m_pending + '\n');
}

qint64 ErrorLines::writeData(const char *data, qint64 size)
{
    m_pending.append(data, size);
    qsizetype end;
    // Writing "a\nb" sends "kadrelctl: a" now and keeps "b" for later.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        writeLine(m_pending.left(end + 1));
        m_pending.remove(0, end + 1);
    }
    return size;
}

void ErrorLines::writeLine(const QByteArray &line)
{
    if (!line.startsWith(prefix))
        std::fputs(prefix, m_target);
    std::fwrite(line.constData(), 1, size_t(line.size()), m_target);
    std::fflush(m_target);
}

} // namespace kadrelctl
