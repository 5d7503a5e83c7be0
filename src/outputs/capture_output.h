#pragma once

// The broadcast kind "t" in the output registry, and the page "Трансляция"'s
// own start and stop. The program's own mute lives here: with "Отключать
// звуковой выход" ticked the sound goes off through the MuteSwitch before the
// picture shows (a plan line's start and the page's start button alike; the
// control panel's start leaves the sound alone), and every stop (the plan
// line's, the page's and the control panel's) turns it back on before the
// picture goes whenever the program muted it, whatever the box says now, so
// a broadcast never leaves the sound off by mistake. A failed switch
// interrupts the start or stop there.

#include "output_operations.h"

#include <functional>

namespace kadrel {

class CaptureWindow;
class Fields;
class MuteSwitch;

class CaptureOutput : public OutputOperations {
public:
    CaptureOutput(Fields &fields, CaptureWindow &window, MuteSwitch &mute);

    // A plan line's: the sound off when ticked, then show; by hand: show.
    void beforeStart(const OutputStart &request, std::function<void()> show) override;
    // Every stop's: the program's own mute undone, then hide.
    void beforeStop(std::function<void()> hide) override;
    // A plan line: placed and started (after beforeStart); by hand (the panel): shown and started.
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

    // key::CaptureStartButton: the sound off when ticked, then placed and started.
    void startButton();
    // key::CaptureStopButton: beforeStop, then the stop.
    void stopButton();
    // key::SoundOnButton / key::SoundOffButton: the sound test, which also sets the program's own mute.
    void soundOn(std::function<void()> then = {});
    void soundOff(std::function<void()> then = {});
    // The program muted the sound and has not turned it back on yet.
    bool isMutedByProgram() const { return m_mutedByProgram; }

private:
    void muteIfTicked(std::function<void()> then);

    Fields &m_fields;
    CaptureWindow &m_window;
    MuteSwitch &m_mute;
    bool m_mutedByProgram = false;
};

} // namespace kadrel
