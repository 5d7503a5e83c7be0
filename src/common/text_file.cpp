/*
 * Converts between Unicode and Windows-1251 through iconv, splits and joins lines, and reads and
 * writes whole files with POSIX calls. Reading goes from bytes to text to lines; writing goes the
 * other way and ends in FileWriter, which fills a temporary file and renames it over the target on
 * commit(). appendLine is the exception: it adds to the file in place. Both ways of writing
 * resolve symbolic links with ownLinkTarget and take shared-folder permissions from sharedMode.
 * Failures are thrown as Error with the system's reason, so errno has to be read before another
 * call changes it.
 */
#include "text_file.h"

#include "error.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel::textfile {

namespace {

// Converts input with iconv, putting one replacement for each unit that cannot be converted
// instead of failing. Throws only when the system lacks the conversion; empty input gives empty
// output.
QByteArray convert(const char *to, const char *from, const QByteArray &input, char replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Error(QStringLiteral("iconv: %1 -> %2 unavailable").arg(from, to));
    QByteArray out;
    // A Windows-1251 byte takes at most three bytes in UTF-8, and the other direction does not
    // grow, so this is room enough for both uses here.
    out.resize(input.size() * 4 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On an error iconv leaves the pointers just behind what it converted, so the next round
        // goes on from the unit that stopped it.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip one input unit: a whole UTF-8 sequence for UTF-8 input, one byte otherwise.
            size_t skip = 1;
            if (std::strcmp(from, "UTF-8") == 0) {
                const unsigned char c = static_cast<unsigned char>(*in);
                // The lead byte tells the length: a Chinese character starting with 0xE4 skips 3
                // bytes and gives one '?', not three.
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                // A sequence cut off at the end of the input has fewer bytes left than its lead
                // byte promises.
                skip = std::min(skip, inLeft);
            }
            in += skip;
            inLeft -= skip;
            if (outLeft > 0) {
                *outPtr++ = replacement;
                --outLeft;
            }
        } else if (errno == E2BIG) {
            // The resize may move the buffer, so the write position is kept as an offset and the
            // pointer made anew.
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

// Closes its descriptor on every way out of the scope, a throw included; a negative one, from a
// failed open, is left alone.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Must be called right after the failing call, while errno still belongs to it.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Goes on after a short write from where it stopped and repeats one that a signal interrupted.
// Empty input succeeds without a write.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

Error cannotCreate(const QString &path, const QString &reason)
{
    return Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// The file a write to path reaches: path itself, or where the writer's own
// symbolic links lead. A link of another user is refused.
template <typename Failure>
QString ownLinkTarget(const QString &path, const Failure &failure)
{
    QString current = path;
    for (int hop = 0; hop < 8; ++hop) {
        struct stat link {};
        // A name that lstat cannot find ends the chain too, so a file that does not exist yet, or
        // a link to one, gives a path to create.
        if (::lstat(QFile::encodeName(current).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        if (link.st_uid != ::geteuid())
            throw failure(QStringLiteral("\"%1\" is a symbolic link of another user (uid %2); it is not followed.")
                              .arg(current)
                              .arg(link.st_uid));
        current = QFileInfo(current).symLinkTarget();
    }
    // Reached when all eight names looked at were links, so at most seven links are followed.
    throw failure(QStringLiteral("It is a chain of too many symbolic links."));
}

// The permissions for a file this writer creates or owns in folder: in a
// folder its group shares (set-group-ID and group-writable, as the
// installed program's folder is) the group may read and write it too,
// whatever the writer's umask, so that the next operator of the group can
// append to the display protocol and replace the settings.
mode_t sharedMode(const QByteArray &folder, mode_t mode)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0 || !(info.st_mode & S_ISGID) || !(info.st_mode & S_IWGRP))
        return mode;
    // The bits are only added: 0644 becomes 0664 in a folder with mode 2775 and stays 0644 in one
    // with mode 0755.
    return mode | S_IRGRP | S_IWGRP;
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
    // Below 0x80 both encodings have the same bytes, so plain ASCII needs no iconv.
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

QString firstOutsideCp1251(const QString &text)
{
    // The upper half of the code page, decoded once; 0x98 is unassigned and stays out.
    static const QString upperHalf = [] {
        QString chars;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            if (byte != 0x98)
                chars += fromCp1251(QByteArray(1, char(byte)));
        return chars;
    }();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The code page has no character beyond U+FFFF, so a surrogate is outside it without a
        // lookup.
        if (c.unicode() < 0x80 || (!c.isSurrogate() && upperHalf.contains(c)))
            continue;
        // Half a pair would be no character; a surrogate without its partner is returned alone.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return {};
}

QString describeCharacter(const QString &character)
{
    const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    // Four digits are the least, not the most: U+0416 keeps its zero and U+1F600 has five.
    const QString hex = QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("'%1' (U+%2)").arg(character, hex);
}

// An empty line in the middle is kept: "a\r\nb\n\nc" gives "a", "b", "" and "c". Empty text gives
// no lines.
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
            // After a CR LF pair i already stands on the LF, so the next line starts behind both.
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray readBytes(const QString &path, qint64 maxBytes)
{
    const auto failure = [&path](const QString &reason) {
        return Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    };
    const auto systemFailure = [&failure] { return failure(systemReason()); };
    // Non-blocking, so that opening a FIFO returns at once and can be refused.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    const int fd = file.fd;
    if (fd < 0)
        throw systemFailure();
    // The open descriptor is asked, not the path, so the answer is about the very file that is
    // read below.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw systemFailure();
    if (!S_ISREG(info.st_mode))
        throw failure(QStringLiteral("It is not a regular file."));
    // A limit in whole megabytes is named as such: 4 << 20 gives "4 MB", while 1000 gives "1000
    // bytes".
    const bool megabytes = maxBytes % (qint64(1) << 20) == 0;
    const QString tooLarge =
        QStringLiteral("It is larger than %1.")
            .arg(megabytes ? QStringLiteral("%1 MB").arg(maxBytes >> 20) : QStringLiteral("%1 bytes").arg(maxBytes));
    if (info.st_size > maxBytes)
        throw failure(tooLarge);
    QByteArray bytes;
    // With one byte to spare, a file of the reported size does not fill the buffer, and the next
    // read returns 0 and ends the loop without growing it.
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file grew while it was read.
            if (got > maxBytes)
                throw failure(tooLarge);
            // Growth stops at one byte over the limit: that byte is enough to show that the file
            // is too large.
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw systemFailure();
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        throw failure(tooLarge);
    // Drops the spare byte, and more if the file shrank since its size was taken.
    bytes.truncate(got);
    return bytes;
}

QStringList readLines(const QString &path, qint64 maxBytes)
{
    return splitLines(fromCp1251(readBytes(path, maxBytes)));
}

QString writeTarget(const QString &path)
{
    return ownLinkTarget(path, [&path](const QString &reason) { return cannotCreate(path, reason); });
}

// Settles the target, the temporary file and the final permissions, so that commit() only has to
// apply them. The target is not touched here, and a throw leaves no temporary file behind.
FileWriter::FileWriter(const QString &path, Access access) : m_path(path)
{
    const auto failure = [&path](const QString &reason) { return cannotCreate(path, reason); };
    const QString target = writeTarget(path);
    m_target = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::lstat(m_target.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        throw failure(QStringLiteral("It is not a regular file."));
    // The new contents go to a fresh file beside the target, which the rename
    // then puts in its place: a rename replaces a name and never follows it.
    const QFileInfo info(target);
    // A name already taken is answered with another random one, up to 101 tries; any other error
    // ends the loop at once. The file lies in the target's own folder because a rename cannot
    // cross file systems.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = QFile::encodeName(info.absolutePath()
                                        + QStringLiteral("/.%1.%2")
                                              .arg(info.fileName())
                                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      access == Access::OwnerOnly ? 0600 : 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 100))
            throw failure(systemReason());
    }
    struct stat created {};
    // A new file starts from what the umask left of 0666, for instance 0640 under umask 027; a
    // replaced one starts from its old bits.
    const mode_t own = replacing ? old.st_mode & 0777 : ::fstat(m_fd, &created) == 0 ? created.st_mode & 0777 : 0644;
    m_mode = access == Access::OwnerOnly ? 0600 : sharedMode(QFile::encodeName(info.absolutePath()), own);
}

FileWriter::~FileWriter()
{
    // Does nothing after commit(), which has already given up the descriptor.
    cancel();
}

bool FileWriter::write(const char *data, qint64 size)
{
    // The first error sticks: later writes are refused, so that no file with a gap in it can be
    // put in place.
    if (m_fd < 0 || m_errno != 0)
        return false;
    if (!writeAll(m_fd, QByteArray::fromRawData(data, qsizetype(size))))
        m_errno = errno != 0 ? errno : EIO;
    return m_errno == 0;
}

void FileWriter::commit()
{
    if (m_fd < 0)
        throw cannotCreate(m_path, QStringLiteral("It was dropped."));
    // The order matters. Permissions and contents are complete and on the disk before the rename,
    // so the target's name leads to the old file or to the whole new one. The first step that
    // fails stops the rest.
    const bool written = m_errno == 0 && ::fchmod(m_fd, mode_t(m_mode)) == 0 && ::fsync(m_fd) == 0
                         && ::rename(m_temporary.constData(), m_target.constData()) == 0;
    if (!written) {
        // Brings back the error of an earlier write(), since errno may have changed since then.
        if (m_errno != 0)
            errno = m_errno;
        // Taken before cancel(), whose close and unlink may overwrite errno.
        const QString reason = systemReason();
        cancel();
        throw cannotCreate(m_path, reason);
    }
    ::close(m_fd);
    // Marks the writer as finished: the destructor then removes nothing, and a second commit()
    // throws.
    m_fd = -1;
    syncFolderOf(QFile::decodeName(m_target));
}

void FileWriter::cancel()
{
    // An open descriptor stands for a temporary file that still exists, so a repeated call is
    // harmless.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.constData());
}

void writeBytes(const QString &path, const QByteArray &bytes, FileWriter::Access access)
{
    FileWriter file(path, access);
    // The result can be ignored because commit() throws for a write that failed.
    file.write(bytes);
    file.commit();
}

void syncFolderOf(const QString &path)
{
    // The rename is an entry in the folder, so syncing the file alone would not put it on the
    // disk.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the file itself is whole; only the rename's durability is left to the system
    ::fsync(fd);
    ::close(fd);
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

// Writes straight to the end of the file instead of replacing it, so the lines already there are
// not copied. A failure can therefore leave part of the line behind, unlike in FileWriter.
void appendLine(const QString &path, const QString &line)
{
    const auto failure = [&path](const QString &reason) {
        return Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
    };
    const QString target = ownLinkTarget(path, failure);
    // O_APPEND puts each write at the current end, even when another process appends too.
    // O_NOFOLLOW makes the open fail if the last name has become a link since it was resolved, and
    // O_NONBLOCK keeps a FIFO from holding it up.
    const Descriptor file{::open(QFile::encodeName(target).constData(),
                                 O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        throw failure(systemReason());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        throw failure(systemReason());
    if (!S_ISREG(info.st_mode))
        throw failure(QStringLiteral("It is not a regular file."));
    // Only the owner (or root) may change the bits, so a file created by another operator is left
    // as it is.
    if (info.st_uid == ::geteuid()) {
        const mode_t mode = sharedMode(QFile::encodeName(QFileInfo(target).absolutePath()), info.st_mode & 0777);
        if (mode != (info.st_mode & 0777))
            ::fchmod(file.fd, mode); // the line is written either way; only the next writer would miss it
    }
    // Text and line end go out as one buffer, so a line is normally a single write.
    if (!writeAll(file.fd, joinCrLf({line})) || ::fdatasync(file.fd) != 0)
        throw failure(systemReason());
}

void writeLines(const QString &path, const QStringList &lines)
{
    writeBytes(path, joinCrLf(lines));
}

} // namespace kadrel::textfile
