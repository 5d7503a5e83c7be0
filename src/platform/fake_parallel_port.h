#pragma once

// An in-memory parallel port for tests: the data register, every byte
// written, and a switch that makes every access fail.

#include "common/error.h"
#include "parallel_port.h"

#include <vector>

namespace kadrel {

class FakeParallelPort : public ParallelPort {
public:
    quint8 readData() override
    {
        check();
        ++reads;
        return data;
    }
    void writeData(quint8 value) override
    {
        check();
        data = value;
        written.push_back(value);
    }

    quint8 data = 0;
    std::vector<quint8> written;
    int reads = 0;
    bool failing = false;

private:
    void check() const
    {
        if (failing)
            throw Error(QStringLiteral("Нет доступа к параллельному порту /dev/parport0: Permission denied"));
    }
};

} // namespace kadrel
