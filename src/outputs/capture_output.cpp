/*
 * Wraps the capture window's start and stop in the program's own mute. The window work is handed
 * along as a callback, through the MuteSwitch when the sound has to change and directly when it
 * doesn't. m_mutedByProgram ties both halves together: soundOff sets it, soundOn clears it, and
 * beforeStop reads it.
 */
#include "capture_output.h"

#include "settings/keys.h"
#include "capture_window.h"
#include "settings/fields.h"
#include "platform/master_mute.h"

namespace kadrel {

CaptureOutput::CaptureOutput(Fields &fields, CaptureWindow &window, MuteSwitch &mute)
    : m_fields(fields), m_window(window), m_mute(mute)
{
}

void CaptureOutput::beforeStart(const OutputStart &request, std::function<void()> show)
{
    if (request.planLine.isEmpty())
        show();
    else
        muteIfTicked(std::move(show));
}

void CaptureOutput::muteIfTicked(std::function<void()> then)
{
    if (m_fields.isOn(key::MuteDuringBroadcast))
        soundOff(std::move(then));
    else
        then();
}

void CaptureOutput::beforeStop(std::function<void()> hide)
{
    if (m_mutedByProgram)
        soundOn(std::move(hide));
    else
        hide();
}

void CaptureOutput::start(const OutputStart &request)
{
    // showDevice keeps the window where it was last placed; startBroadcast places it from the
    // settings again.
    if (request.planLine.isEmpty())
        m_window.showDevice();
    else
        m_window.startBroadcast();
}

void CaptureOutput::stop(Hold)
{
    m_window.stopBroadcast();
}

void CaptureOutput::startButton()
{
    muteIfTicked([this] { m_window.startBroadcast(); });
}

void CaptureOutput::stopButton()
{
    beforeStop([this] { m_window.stopBroadcast(); });
}

void CaptureOutput::soundOn(std::function<void()> then)
{
    m_mutedByProgram = false;
    m_mute.setMasterMuteValue(false, std::move(then));
}

void CaptureOutput::soundOff(std::function<void()> then)
{
    // Set before the switch is asked, so a stop that comes before the switch calls back still goes
    // through soundOn.
    m_mutedByProgram = true;
    m_mute.setMasterMuteValue(true, std::move(then));
}

} // namespace kadrel
