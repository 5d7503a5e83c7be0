#pragma once

// Every program file is single-byte Windows-1251 text with CR LF line ends.
// Reading accepts CR LF, a lone CR or a lone LF; writing always uses CR LF and
// replaces the file whole (temporary file, then rename).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kadrel::textfile {

QByteArray toCp1251(const QString &text); // characters outside the code page become '?'
QString fromCp1251(const QByteArray &bytes);
// The first character of text that Windows-1251 cannot hold (a surrogate pair
// counts as one character), or an empty string when it holds them all.
QString firstOutsideCp1251(const QString &text);
// "'€' (U+20AC)": a character as an error text names it.
QString describeCharacter(const QString &character);

// Splits at CR LF, CR or LF. An empty last line (text ending in a line end) is not a line.
QStringList splitLines(const QString &text);

// The largest file of each kind that is read; a larger one is refused whole.
inline constexpr qint64 settingsFileMaxBytes = qint64(4) << 20; // kadrel.cfg, language, panel and state files
inline constexpr qint64 contentFileMaxBytes = qint64(64) << 20; // string files, plan-files, protocol files

// Reads a regular file of at most maxBytes (a FIFO or a device is refused, so
// it can neither block nor grow without end). Throws kadrel::Error with
// "Cannot open file "<path>". <reason>" when the file cannot be read.
QByteArray readBytes(const QString &path, qint64 maxBytes);
QStringList readLines(const QString &path, qint64 maxBytes);

// The one writer of every file the program and kadrelctl write: whole
// (temporary file, fsync, rename, fsync of the folder); kadrel::Error with
// "Cannot create file "<path>". <reason>" when the file cannot be written. A
// symbolic link is followed only when it is the writer's own: a link another
// user put in a shared folder is refused, so it cannot make this user write
// over the file it points to. An existing file keeps its permission bits; in
// a folder its group shares (set-group-ID and group-writable, as the
// installed program's folder is) the file is the group's to read and write
// too, whatever the writer's umask, so the next operator can replace it.
class FileWriter {
public:
    // OwnerOnly: the file is 0600 from its first byte (a key, a private note), in any folder.
    enum class Access { Shared, OwnerOnly };
    explicit FileWriter(const QString &path, Access access = Access::Shared); // makes the temporary file; throws
    ~FileWriter(); // without commit(): the temporary file goes, the file stays
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // False when the bytes cannot be written; commit() then throws.
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    void commit(); // puts the file in place; throws
    void cancel(); // drops what was written

private:
    QString m_path;
    QByteArray m_target;
    QByteArray m_temporary;
    unsigned m_mode = 0;
    int m_fd = -1;
    int m_errno = 0;
};

void writeBytes(const QString &path, const QByteArray &bytes, FileWriter::Access access = FileWriter::Access::Shared);
// The file writeBytes(path) would replace: path, or where the writer's own
// links lead. Throws kadrel::Error, as writeBytes does, for a link of another user.
QString writeTarget(const QString &path);
// Puts a rename or creation in the folder of path on the disk.
void syncFolderOf(const QString &path);
void writeLines(const QString &path, const QStringList &lines);

QByteArray joinCrLf(const QStringList &lines); // cp1251, CR LF after every line

// Adds one line at the end of a journal file (created when missing) and waits
// until it is on the disk. Throws kadrel::Error when it cannot be written; a
// symbolic link of another user is refused as writeBytes refuses it.
void appendLine(const QString &path, const QString &line);

} // namespace kadrel::textfile
