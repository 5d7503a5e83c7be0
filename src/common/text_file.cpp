#include "text_file.h"

#include "error.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <unistd.h>

namespace kadrel::textfile {

namespace {

QByteArray convert(const char *to, const char *from, const QByteArray &input, char replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Error(QStringLiteral("iconv: %1 -> %2 unavailable").arg(from, to));
    QByteArray out;
    out.resize(input.size() * 4 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip one input unit: a whole UTF-8 sequence for UTF-8 input, one byte otherwise.
            size_t skip = 1;
            if (std::strcmp(from, "UTF-8") == 0) {
                const unsigned char c = static_cast<unsigned char>(*in);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                skip = std::min(skip, inLeft);
            }
            in += skip;
            inLeft -= skip;
            if (outLeft > 0) {
                *outPtr++ = replacement;
                --outLeft;
            }
        } else if (errno == E2BIG) {
            const ptrdiff_t used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = size_t(out.size() - used);
        } else {
            break;
        }
    }
    iconv_close(cd);
    out.resize(outPtr - out.data());
    return out;
}

} // namespace

QByteArray toCp1251(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    return convert("CP1251", "UTF-8", text.toUtf8(), '?');
}

QString fromCp1251(const QByteArray &bytes)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // 0x98 is unassigned in cp1251; map it through as a replacement character.
    return QString::fromUtf8(convert("UTF-8", "CP1251", bytes, '?'));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return bytes;
}

QStringList readLines(const QString &path)
{
    return splitLines(fromCp1251(readBytes(path)));
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

QByteArray joinCrLf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += toCp1251(line);
        out += "\r\n";
    }
    return out;
}

void appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    const QByteArray bytes = joinCrLf({line});
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fdatasync(file.handle()) != 0)
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

void writeLines(const QString &path, const QStringList &lines)
{
    writeBytes(path, joinCrLf(lines));
}

} // namespace kadrel::textfile
