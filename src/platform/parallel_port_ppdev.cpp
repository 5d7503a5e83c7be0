/*
 * Reads and writes the port's data register with ppdev ioctls. Both accesses get a claimed
 * descriptor from claimedDevice and give the claim back with release; errors in opening, claiming
 * or transferring end in fail, which throws.
 */
#include "parallel_port_ppdev.h"

#include "common/error.h"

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
    if (m_fd >= 0)
        ::close(m_fd);
}

void PpdevParallelPort::fail(int errorNumber)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Forgetting the descriptor makes the next access open the device again, so the port can
        // recover after an error.
        m_fd = -1;
    }
    throw Error(QStringLiteral("Нет доступа к параллельному порту %1: %2")
                    .arg(m_devicePath, QString::fromLocal8Bit(std::strerror(errorNumber))));
}

int PpdevParallelPort::claimedDevice()
{
    if (m_fd < 0) {
        m_fd = ::open(m_devicePath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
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
        // The release ioctl may overwrite errno, so it is saved first; release must also come
        // before fail, which closes the descriptor.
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
