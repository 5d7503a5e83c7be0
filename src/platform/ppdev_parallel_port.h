#pragma once

// The parallel port through the Linux ppdev driver (/dev/parport0 by default).
// The device is opened on first use and kept open; every access claims the
// port, reads or writes the data register and releases it, so other users of
// the port (a printer driver) are not locked out between signals. Access
// rights are the device file's permissions (group "lp").
//
// With a path source the device path is asked for at every access, so a
// setting takes effect at the next signal: a changed path closes the device
// that is open and the new one is opened. An empty path means /dev/parport0.

#include "parallel_port.h"

#include <QString>

#include <functional>

namespace kadrel {

class PpdevParallelPort : public ParallelPort {
public:
    explicit PpdevParallelPort(QString devicePath = defaultDevicePath());
    ~PpdevParallelPort() override;
    PpdevParallelPort(const PpdevParallelPort &) = delete;
    PpdevParallelPort &operator=(const PpdevParallelPort &) = delete;

    quint8 readData() override;
    void writeData(quint8 value) override;
    void setDevicePathSource(std::function<QString()> source) { m_devicePathSource = std::move(source); }
    QString devicePath() const; // the path the next access uses
    static QString defaultDevicePath() { return QStringLiteral("/dev/parport0"); }

private:
    void closeDevice();
    int claimedDevice();
    void release(int fd);
    [[noreturn]] void fail(int errorNumber);

    QString m_devicePath;
    std::function<QString()> m_devicePathSource;
    QString m_openPath; // the path m_fd was opened from
    int m_fd = -1;
};

} // namespace kadrel
