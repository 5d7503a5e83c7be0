#pragma once

namespace kadrel {

// SetMasterMuteValue: mutes or unmutes the sound output; throws kadrel::Error.
class MasterMute
{
  public:
    virtual ~MasterMute() = default;
    virtual void setMasterMuteValue(bool muted) = 0;
};

} // namespace kadrel
