#pragma once

// Log-off, suspend and power-off of the machine through systemd-logind over
// D-Bus: fixed calls, no shell. Where logind is missing, the failure is
// returned for logging and nothing else happens.

#include <QString>

namespace kadrel {

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // Each returns an empty text on success, otherwise why it failed.
    virtual QString logOffForce() = 0; // ends this user's session
    virtual QString suspend() = 0;
    virtual QString powerOff() = 0;
};

class LogindPowerControl : public PowerControl {
public:
    QString logOffForce() override;
    QString suspend() override;
    QString powerOff() override;
};

} // namespace kadrel
