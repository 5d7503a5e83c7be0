#pragma once

#include <functional>

namespace kadrel {

// SetMasterMuteValue: mutes or unmutes the sound output; throws kadrel::Error.
// It may wait for the sound server, so the UI thread calls it through a MuteSwitch.
class MasterMute {
public:
    virtual ~MasterMute() = default;
    virtual void setMasterMuteValue(bool muted) = 0;
};

// SetMasterMuteValue as the UI thread asks for it: it returns at once, and
// `then` runs on the UI thread once the sound is switched. A failure goes to
// the general error handler with its "SetMasterMuteValue failure, …" text
// and `then` does not run: what was to follow the switch is interrupted.
// Switches take effect in the order they were asked for.
class MuteSwitch {
public:
    virtual ~MuteSwitch() = default;
    virtual void setMasterMuteValue(bool muted, std::function<void()> then = {}) = 0;
};

} // namespace kadrel
