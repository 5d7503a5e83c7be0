/*
 * Reads and writes the data register through ppdev, settling the device path anew for each access.
 * claimedDevice compares that path with the one already open, reopens if they differ and claims
 * the port; the access then transfers one byte and releases the claim.
 */
#include "ppdev_parallel_port.h"

#include "common/error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kadrel {

PpdevParallelPort::PpdevParallelPort(QString devicePath) : m_devicePath(std::move(devicePath)) {}

PpdevParallelPort::~PpdevParallelPort()
{
    closeDevice();
}

QString PpdevParallelPort::devicePath() const
{
    // A source, once set, replaces the constructor's path entirely: if it returns only blanks, the
    // result is the default path, not m_devicePath.
    const QString path = m_devicePathSource ? m_devicePathSource().trimmed() : m_devicePath;
    return path.isEmpty() ? defaultDevicePath() : path;
}

void PpdevParallelPort::closeDevice()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void PpdevParallelPort::fail(int errorNumber)
{
    closeDevice();
    throw Error(QStringLiteral("Нет доступа к параллельному порту %1: %2")
                    .arg(m_openPath, QString::fromLocal8Bit(std::strerror(errorNumber))));
}

int PpdevParallelPort::claimedDevice()
{
    const QString path = devicePath();
    if (m_fd >= 0 && path != m_openPath)
        closeDevice();
    if (m_fd < 0) {
        // Set before opening, because fail names m_openPath in its message even when the open
        // itself failed.
        m_openPath = path;
        // O_NOCTTY keeps a configured path that names a terminal from becoming the controlling
        // terminal.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            fail(errno);
    }
    if (::ioctl(m_fd, PPCLAIM) != 0)
        fail(errno);
    return m_fd;
}

void PpdevParallelPort::release(int fd)
{
    ::ioctl(fd, PPRELEASE);
}

quint8 PpdevParallelPort::readData()
{
    const int fd = claimedDevice();
    unsigned char value = 0;
    if (::ioctl(fd, PPRDATA, &value) != 0) {
        // Saved because the release ioctl may change errno.
        const int e = errno;
        release(fd);
        fail(e);
    }
    release(fd);
    return value;
}

void PpdevParallelPort::writeData(quint8 value)
{
    const int fd = claimedDevice();
    unsigned char data = value;
    if (::ioctl(fd, PPWDATA, &data) != 0) {
        const int e = errno;
        release(fd);
        fail(e);
    }
    release(fd);
}

} // namespace kadrel
