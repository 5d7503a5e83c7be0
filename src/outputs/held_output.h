#pragma once

// The outputs that can be held (clip window, external player, slide show):
// a stop with the hold code keeps the output paused and out of sight, and
// the next start of its kind resumes it, whatever the new line names; any
// other stop unloads it. The hold mark is cleared when the held output is
// resumed and when it is unloaded, so an unloaded output is never "resumed".

#include "output_operations.h"

namespace kadrel {

class HeldOutput : public OutputOperations {
public:
    bool isHeld() const { return m_held; }

    void start(const OutputStart &request) final;
    void stop(Hold hold) final;

protected:
    virtual void load(const OutputStart &request) = 0; // a new item from the request
    virtual void resume() = 0;                         // the held item goes on where it was paused
    virtual void pause() = 0;                          // paused and hidden, ready to resume
    virtual void unload() = 0;                         // closed and hidden

private:
    bool m_held = false;
};

} // namespace kadrel
