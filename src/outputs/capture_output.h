#pragma once

// The broadcast kind "t" in the output registry, and the page "Трансляция"'s
// own start and stop. The sound is muted through the MuteSwitch while the
// program's own mute flag (shared with the dispatcher) is set; a stop undoes
// the program's own mute whatever the box says now. The picture shows once
// the sound is off, and goes once it is back on; a failed switch interrupts
// the start or stop there.

#include "output_operations.h"

#include <functional>

namespace kadrel {

class CaptureWindow;
class Fields;
class MuteSwitch;

struct BroadcastMuteFlag {
    std::function<bool()> isSet;
    std::function<void(bool)> set;
};

class CaptureOutput : public OutputOperations {
public:
    CaptureOutput(Fields &fields, CaptureWindow &window, MuteSwitch &mute, BroadcastMuteFlag flag);

    // A plan line: placed and started (the dispatcher mutes); by hand (the panel): shown and started.
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

    // key::CaptureStartButton: mute when "Отключать звуковой выход" is ticked, then the start.
    void startButton();
    // key::CaptureStopButton: the program's own mute undone, then the stop.
    void stopButton();
    // key::SoundOnButton / key::SoundOffButton: the sound test.
    void soundOn(std::function<void()> then = {});
    void soundOff(std::function<void()> then = {});

private:
    Fields &m_fields;
    CaptureWindow &m_window;
    MuteSwitch &m_mute;
    BroadcastMuteFlag m_flag;
};

} // namespace kadrel
