#pragma once

// SetMasterMuteValue over libpulse: mutes or unmutes the default sink of the
// user's sound server (PulseAudio, or PipeWire's PulseAudio service). Each
// call connects, acts and disconnects within a bounded time, so a sound
// server that does not answer cannot freeze the program.

#include "master_mute.h"

#include <QString>

namespace kadrel {

class PulseMasterMute : public MasterMute {
public:
    static constexpr int answerLimitMs = 3000;

    // server: a PulseAudio server address; empty for the user's default server.
    explicit PulseMasterMute(QString server = {});
    // Throws kadrel::Error "SetMasterMuteValue failure, multimedia system error #N".
    void setMasterMuteValue(bool muted) override;

private:
    QString m_server;
};

} // namespace kadrel
