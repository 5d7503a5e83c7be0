#pragma once

// Whether a program or folder can be changed by anybody but root and the
// user who runs us. A program we start, and the folder we keep our files in
// when root runs us, must not be: otherwise another user could put code there
// that we would run with our rights. A path is trusted when every folder on
// the way to it and the path itself belong to root or to that user and nobody
// else can write them; a folder others may write counts only when it is
// sticky and root's or the user's (as /tmp: nobody can replace what is not
// theirs in it). Symbolic links are followed one by one, and each folder that
// holds one is checked like any other on the way.

#include <QString>

#include <sys/types.h>

namespace kadrel {

// Empty when path is trusted; otherwise one line naming the first path on the
// way that is not and who can change it ("/opt/x/data can be written by the
// group kadrel (mode 2775)", "/home/ann/bin belongs to ann (uid 1001)").
QString untrustedBecause(const QString &path, uid_t user);
QString untrustedBecause(const QString &path);

} // namespace kadrel
