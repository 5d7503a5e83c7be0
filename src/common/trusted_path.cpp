/*
 * Walks a path from "/" down, one name at a time, and returns the first reason why somebody else
 * could change something on the way. The walk keeps two things: current, the folder reached so far
 * with its links resolved, and pending, the names still to go. Each name is looked at with lstat
 * and judged by othersMayChange before it is entered; a link is replaced by the names it leads to.
 * What cannot be read counts as a reason too.
 */
#include "trusted_path.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kadrel {

namespace {

// Enough for any real chain; more is a loop.
constexpr int maxLinks = 40;

QString userName(uid_t uid)
{
    // An account that no longer exists has no entry, so its number alone is named.
    const struct passwd *entry = ::getpwuid(uid);
    return entry ? QStringLiteral("%1 (uid %2)").arg(QString::fromLocal8Bit(entry->pw_name)).arg(uid)
                 : QStringLiteral("uid %1").arg(uid);
}

QString groupName(gid_t gid)
{
    const struct group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QStringLiteral("gid %1").arg(gid);
}

QString modeText(mode_t mode)
{
    // The mask keeps the set-ID and sticky bits but drops the file type: a folder reads "2775", a
    // file "0755".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// Why what `info` describes may be changed by somebody else; empty when it may not.
QString othersMayChange(const QString &path, const struct stat &info, uid_t user)
{
    // Ownership comes first, since an owner can give himself write permission whatever the bits
    // say now.
    if (info.st_uid != 0 && info.st_uid != user)
        return QStringLiteral("%1 belongs to %2").arg(path, userName(info.st_uid));
    if (S_ISLNK(info.st_mode))
        return {}; // a link's own bits mean nothing; where it stands and where it leads are checked
    const bool othersWrite = (info.st_mode & S_IWOTH) != 0;
    const bool groupWrites = (info.st_mode & S_IWGRP) != 0;
    if (!othersWrite && !groupWrites)
        return {};
    // In a sticky folder only an entry's owner replaces it; the entries on the way are checked themselves.
    if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX))
        return {};
    if (othersWrite)
        return QStringLiteral("%1 can be written by every user (mode %2)").arg(path, modeText(info.st_mode));
    return QStringLiteral("%1 can be written by the group %2 (mode %3)")
        .arg(path, groupName(info.st_gid), modeText(info.st_mode));
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/opt/app" gives "/opt"; "/opt" and "/" both give "/", so ".." cannot climb above the root.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString joined(const QString &folder, const QString &name)
{
    return folder == QLatin1String("/") ? folder + name : folder + u'/' + name;
}

} // namespace

QString untrustedBecause(const QString &path, uid_t user)
{
    if (path.isEmpty())
        return QStringLiteral("no path given");
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    QStringList pending = absolute.split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    struct stat info {};
    // The root is checked before the walk, because ".." and absolute links come back to it without
    // another check.
    if (::lstat("/", &info) != 0)
        return QStringLiteral("/ cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (QString why = othersMayChange(current, info, user); !why.isEmpty())
        return why;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == QLatin1String("."))
            continue;
        if (name == QLatin1String("..")) {
            // current holds no links, so its textual parent is the real one, even after a link led
            // elsewhere.
            current = parentOf(current); // already checked on the way down
            continue;
        }
        const QString next = joined(current, name);
        if (::lstat(QFile::encodeName(next).constData(), &info) != 0)
            return QStringLiteral("%1 cannot be read: %2").arg(next, QString::fromLocal8Bit(std::strerror(errno)));
        if (QString why = othersMayChange(next, info, user); !why.isEmpty())
            return why;
        if (!S_ISLNK(info.st_mode)) {
            current = next;
            continue;
        }
        // Counts over the whole path, not per name, so links that lead back to themselves end the
        // walk at the 41st.
        if (++links > maxLinks)
            return QStringLiteral("%1 is a chain of too many symbolic links").arg(next);
        QByteArray raw(PATH_MAX, '\0');
        const ssize_t length = ::readlink(QFile::encodeName(next).constData(), raw.data(), raw.size());
        // readlink cuts a long target without an error; a full buffer may be such a cut, so it is
        // refused.
        if (length < 0 || length >= raw.size())
            return QStringLiteral("%1 cannot be read: %2").arg(next, QString::fromLocal8Bit(std::strerror(errno)));
        raw.truncate(length);
        const QString leadsTo = QFile::decodeName(raw);
        // The link's names go before the rest. With /opt/app leading to "v2/bin", the path
        // "/opt/app/run" goes on from /opt with "v2", "bin", "run", each checked in turn.
        pending = leadsTo.split(u'/', Qt::SkipEmptyParts) + pending;
        // A relative target goes on from the folder that holds the link, so only an absolute one
        // resets current.
        if (leadsTo.startsWith(u'/'))
            current = QStringLiteral("/");
    }
    return {};
}

QString untrustedBecause(const QString &path)
{
    return untrustedBecause(path, ::geteuid());
}

} // namespace kadrel
