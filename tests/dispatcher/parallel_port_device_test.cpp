// The ppdev port takes its device path from a setting at every access.

#include "common/error.h"
#include "platform/ppdev_parallel_port.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

QString accessError(ParallelPort &port)
{
    try {
        port.readData();
    } catch (const Error &e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(PpdevDevicePath, EveryAccessOpensTheDeviceTheSettingNamesNow)
{
    test::ProgramFolder folder;
    folder.write("not-a-port", "");
    QString setting = "/nonexistent/parport1";
    PpdevParallelPort port;
    port.setDevicePathSource([&setting] { return setting; });

    EXPECT_EQ(accessError(port), "Нет доступа к параллельному порту /nonexistent/parport1: No such file or directory");
    // A file that opens but is no parallel port: the device was opened from the new path.
    setting = folder.file("not-a-port");
    EXPECT_EQ(accessError(port),
              "Нет доступа к параллельному порту " + folder.file("not-a-port") + ": Inappropriate ioctl for device");
    setting = "/nonexistent/parport2";
    EXPECT_THROW(port.writeData(0x80), Error);
    EXPECT_EQ(accessError(port), "Нет доступа к параллельному порту /nonexistent/parport2: No such file or directory");

    // An empty setting, or one of spaces, means the usual device.
    for (const QString &empty : {QString(), QStringLiteral("  ")}) {
        setting = empty;
        EXPECT_EQ(port.devicePath(), "/dev/parport0");
    }
    EXPECT_EQ(PpdevParallelPort(QStringLiteral("/dev/parport3")).devicePath(), "/dev/parport3");
}
