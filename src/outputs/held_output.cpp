#include "held_output.h"

namespace kadrel {

void HeldOutput::start(const OutputStart &request)
{
    if (m_held) {
        // Cleared first: a resume that fails leaves nothing held to resume again.
        m_held = false;
        resume();
        return;
    }
    load(request);
}

void HeldOutput::stop(Hold hold)
{
    if (hold == Hold::Keep) {
        pause();
        m_held = true;
        return;
    }
    m_held = false;
    unload();
}

} // namespace kadrel
