#pragma once

// The parallel port through the Linux ppdev driver (/dev/parport0 by default).
// The device is opened on first use and kept open; every access claims the
// port, reads or writes the data register and releases it, so other users of
// the port (a printer driver) are not locked out between signals. Access
// rights are the device file's permissions (group "lp").

#include "parallel_port.h"

#include <QString>

namespace kadrel {

class PpdevParallelPort : public ParallelPort
{
  public:
    explicit PpdevParallelPort(QString devicePath = QStringLiteral("/dev/parport0"));
    ~PpdevParallelPort() override;
    PpdevParallelPort(const PpdevParallelPort &) = delete;
    PpdevParallelPort &operator=(const PpdevParallelPort &) = delete;

    quint8 readData() override;
    void writeData(quint8 value) override;
    QString devicePath() const { return m_devicePath; }

  private:
    int claimedDevice();
    void release(int fd);
    [[noreturn]] void fail(int errorNumber);

    QString m_devicePath;
    int m_fd = -1;
};

} // namespace kadrel
