/*
 * Routes clip starts and stops to the built-in clip window or the external player. Starts with a
 * plan line go through Held, which turns load, resume, pause and unload into calls on the clip
 * window. Starts without one are trial loads on whichever player PlayerChoice names at that
 * moment.
 */
#include "clip_output.h"

#include "settings/keys.h"
#include "clip_window.h"
#include "settings/fields.h"
#include "external_player.h"
#include "media_slots.h"
#include "player_choice.h"

namespace kadrel {

class ClipOutput::Held : public HeldOutput {
public:
    Held(Fields &fields, ClipWindow &window) : m_fields(fields), m_window(window) {}

protected:
    // The slot's path is looked up only here; a resume goes on with the clip already loaded.
    void load(const OutputStart &request) override { m_window.startClip(mediaSlotPath(m_fields, request.slotText)); }
    void resume() override { m_window.resumeClip(); }
    void pause() override { m_window.holdClip(); }
    void unload() override { m_window.unloadClip(); }

private:
    Fields &m_fields;
    ClipWindow &m_window;
};

ClipOutput::ClipOutput(Fields &fields, ClipWindow &window, ExternalPlayer &external, PlayerChoice &choice)
    : m_fields(fields), m_window(window), m_external(external), m_choice(choice),
      m_held(std::make_unique<Held>(fields, window))
{
}

ClipOutput::~ClipOutput() = default;

bool ClipOutput::isHeld() const
{
    return m_held->isHeld();
}

void ClipOutput::prepare()
{
    m_choice.set(Player::BuiltIn);
}

void ClipOutput::start(const OutputStart &request)
{
    if (!request.planLine.isEmpty()) {
        // The slot text is checked before anything is shown or loaded, held or not.
        mediaSlotKey(request.slotText);
        m_held->start(request);
        return;
    }
    if (m_choice.player() == Player::External)
        m_external.trialLoad();
    else
        m_window.trialLoad(m_fields.text(key::TrialFile));
}

void ClipOutput::stop(Hold hold)
{
    // Only an unload depends on the chosen player. Any other hold value goes to the clip window's
    // held state, even while the external player is chosen.
    if (hold == Hold::Unload && m_choice.player() == Player::External) {
        m_external.stopSequence();
        return;
    }
    m_held->stop(hold);
}

} // namespace kadrel
