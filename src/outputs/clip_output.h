#pragma once

// The clip kind "k" in the output registry: a plan line's start loads the
// clip of its slot into the clip window (or resumes a held one), its stop
// holds or unloads it. The operator's start by hand (the control panel's
// "Видео клип") is the trial load of the current player, its stop the
// unload of the current player.

#include "held_output.h"

#include <functional>

namespace kadrel {

class ClipWindow;
class ExternalPlayer;
class Fields;
class PlayerChoice;

class ClipOutput : public OutputOperations {
public:
    ClipOutput(Fields &fields, ClipWindow &window, ExternalPlayer &external, PlayerChoice &choice);
    ~ClipOutput() override;

    bool isHeld() const;
    void prepare() override;
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

private:
    class Held;
    Fields &m_fields;
    ClipWindow &m_window;
    ExternalPlayer &m_external;
    PlayerChoice &m_choice;
    std::unique_ptr<Held> m_held;
};

} // namespace kadrel
