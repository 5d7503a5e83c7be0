#include "capture_output.h"

#include "settings/keys.h"
#include "capture_window.h"
#include "settings/fields.h"
#include "platform/master_mute.h"

namespace kadrel {

CaptureOutput::CaptureOutput(Fields &fields, CaptureWindow &window, MuteSwitch &mute, BroadcastMuteFlag flag)
    : m_fields(fields), m_window(window), m_mute(mute), m_flag(std::move(flag))
{
}

void CaptureOutput::start(const OutputStart &request)
{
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
    if (m_fields.isOn(key::MuteDuringBroadcast))
        soundOff([this] { m_window.startBroadcast(); });
    else
        m_window.startBroadcast();
}

void CaptureOutput::stopButton()
{
    if (m_flag.isSet())
        soundOn([this] { m_window.stopBroadcast(); });
    else
        m_window.stopBroadcast();
}

void CaptureOutput::soundOn(std::function<void()> then)
{
    m_flag.set(false);
    m_mute.setMasterMuteValue(false, std::move(then));
}

void CaptureOutput::soundOff(std::function<void()> then)
{
    m_flag.set(true);
    m_mute.setMasterMuteValue(true, std::move(then));
}

} // namespace kadrel
