// Who else can change a program we would start: a tree of real files with
// real owners (the tests run as root, so they can give files away).

#include "common/trusted_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kadrel;

namespace {

// chown takes a bare number, so no account with this uid has to exist. The expected texts below
// spell the number out and must change with it.
constexpr uid_t member = 64242;

// Builds a fresh tree for each test, with owners and modes set by number. The helpers take names
// relative to `root`, and a folder has to be made before the entries inside it.
class TrustedPath : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test works on a half-built tree.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving files to another user needs root";
        ASSERT_TRUE(root.isValid());
        folder("root_bin", 0, 0, 0755);
        file("root_bin/prog", 0, 0, 0755);
        file("root_bin/member_prog", member, member, 0755);
        file("root_bin/group_prog", 0, member, 0775);
        folder("member_bin", member, member, 0755);
        file("member_bin/prog", 0, 0, 0755);
        folder("group_bin", 0, member, 02775);
        file("group_bin/prog", 0, 0, 0755);
        // Everyone may write here, but the sticky bit keeps users from renaming or deleting
        // entries of others, so root's program in it still counts as trusted.
        folder("sticky", 0, 0, 01777);
        file("sticky/prog", 0, 0, 0755);
        file("sticky/member_prog", member, member, 0755);
        link("member_bin/to_root_prog", path("root_bin/prog"), member);
        link("root_bin/to_member_folder", path("member_bin/prog"), 0);
        link("root_bin/through_member_link", path("member_bin/to_root_prog"), 0);
        // A relative target counts from the link's own folder, so this leads to root_bin/prog.
        link("root_bin/relative", "prog", 0);
        link("root_bin/loop", "loop", 0);
    }

    QString path(const char *name) const { return root.filePath(QString::fromUtf8(name)); }
    void folder(const char *name, uid_t uid, gid_t gid, mode_t mode) const
    {
        ASSERT_TRUE(QDir().mkpath(path(name)));
        own(name, uid, gid, mode);
    }
    void file(const char *name, uid_t uid, gid_t gid, mode_t mode) const
    {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\n");
        out.close();
        own(name, uid, gid, mode);
    }
    void link(const char *name, const QString &target, uid_t uid) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(name)).constData()), 0);
        // lchown sets the owner of the link itself; chown would follow it and change the target.
        ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), uid, uid), 0);
    }
    void own(const char *name, uid_t uid, gid_t gid, mode_t mode) const
    {
        const QByteArray native = QFile::encodeName(path(name));
        ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(native.constData(), mode), 0); // after chown, which clears set-ID bits
    }

    // Deletes the tree when the fixture goes.
    QTemporaryDir root;
};

TEST_F(TrustedPath, OnlyRootOrTheRunningUserCanChangeWhatIsTrustedAlongTheWholeWay)
{
    struct Case {
        const char *path;
        uid_t runner;
        const char *failingPath; // nullptr: trusted
        const char *why;
    };
    // failingPath is the place that gets the blame, often not the path asked about. group_bin/prog
    // belongs to root, yet whoever can write group_bin can swap the file, so the folder is named.
    // root_bin/through_member_link ends at root's own program but passes through member_bin on the
    // way. The owner matters relative to the runner: member_prog is fine for the member and
    // refused for root.
    const Case cases[] = {
        {"root_bin/prog", 0, nullptr, ""},
        {"root_bin/relative", 0, nullptr, ""},
        {"sticky/prog", 0, nullptr, ""},
        {"root_bin/member_prog", member, nullptr, ""},
        {"root_bin/member_prog", 0, "root_bin/member_prog", "belongs to uid 64242"},
        {"sticky/member_prog", 0, "sticky/member_prog", "belongs to uid 64242"},
        {"root_bin/group_prog", 0, "root_bin/group_prog", "can be written by the group"},
        {"group_bin/prog", 0, "group_bin", "can be written by the group"},
        {"member_bin/prog", 0, "member_bin", "belongs to uid 64242"},
        {"member_bin/to_root_prog", 0, "member_bin", "belongs to uid 64242"},
        {"root_bin/to_member_folder", 0, "member_bin", "belongs to uid 64242"},
        {"root_bin/through_member_link", 0, "member_bin", "belongs to uid 64242"},
        {"root_bin/missing", 0, "root_bin/missing", "cannot be read"},
        {"root_bin/loop", 0, "root_bin/loop", "too many symbolic links"},
    };
    for (const Case &c : cases) {
        const QString why = untrustedBecause(path(c.path), c.runner);
        if (!c.failingPath) {
            EXPECT_EQ(why, QString()) << c.path << " run by " << c.runner;
            continue;
        }
        // The space closes the path, so "member_bin" is not taken as found when the reason names
        // "member_bin/prog".
        EXPECT_TRUE(why.startsWith(path(c.failingPath) + u' ')) << c.path << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << c.path << ": " << why.toStdString();
    }
}

TEST_F(TrustedPath, ARelativePathIsTakenFromTheWorkingFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("member_bin")));
    const QString why = untrustedBecause(QStringLiteral("../root_bin/prog"), 0);
    // The working folder belongs to the whole process, so it is put back before the results are
    // checked.
    ASSERT_TRUE(QDir::setCurrent(before));
    // The way to it passes through the member's folder.
    EXPECT_TRUE(why.startsWith(path("member_bin") + u' ')) << why.toStdString();
    EXPECT_EQ(untrustedBecause(QString(), 0), QStringLiteral("no path given"));
}

} // namespace
