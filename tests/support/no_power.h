#pragma once

#include "platform/power_control.h"

namespace kadrel::test {

// A power control that does nothing and reports no failure.
class NoPower : public PowerControl {
public:
    QString logOffForce() override { return {}; }
    QString suspend() override { return {}; }
    QString powerOff() override { return {}; }
};

} // namespace kadrel::test
