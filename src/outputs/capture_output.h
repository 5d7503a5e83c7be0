#pragma once

// The broadcast kind "t" in the output registry, and the page "Трансляция"'s
// own start and stop. The sound is muted through MasterMute while the
// program's own mute flag (shared with the dispatcher) is set; a stop undoes
// the program's own mute whatever the box says now.

#include "output_operations.h"

#include <functional>

namespace kadrel {

class CaptureWindow;
class Fields;
class MasterMute;

struct BroadcastMuteFlag {
    std::function<bool()> isSet;
    std::function<void(bool)> set;
};

class CaptureOutput : public OutputOperations {
public:
    CaptureOutput(Fields &fields, CaptureWindow &window, MasterMute &mute, BroadcastMuteFlag flag);

    // A plan line: placed and started (the dispatcher mutes); by hand (the panel): shown and started.
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

    // SCButton63: mute when "Отключать звуковой выход" is ticked, then the start.
    void startButton();
    // SCButton26: the program's own mute undone, then the stop.
    void stopButton();
    // SCButton51 / SCButton84: the sound test.
    void soundOn();
    void soundOff();

private:
    Fields &m_fields;
    CaptureWindow &m_window;
    MasterMute &m_mute;
    BroadcastMuteFlag m_flag;
};

} // namespace kadrel
