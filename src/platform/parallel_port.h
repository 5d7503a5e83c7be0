#pragma once

// The data register of the first parallel port: data pins 2..9 are bits 0..7,
// 1 = on. Both calls throw kadrel::Error with an operator-facing text when the
// port cannot be reached.

#include <QtGlobal>

namespace kadrel {

class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    virtual quint8 readData() = 0;
    virtual void writeData(quint8 value) = 0;
};

} // namespace kadrel
