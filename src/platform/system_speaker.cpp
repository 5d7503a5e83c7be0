/*
 * Passes tone calls on to a device that device() picks at first use and keeps in m_device. A
 * failed search is not remembered, so the next call searches again and a speaker that turns up
 * later is found.
 */
#include "system_speaker.h"

#include "common/error.h"
#include "console_speaker.h"
#include "evdev_speaker.h"
#include "speaker_texts.h"

namespace kadrel {

SystemSpeaker::SystemSpeaker(QString inputByPathFolder, QStringList consoleDevices)
    : m_inputByPathFolder(std::move(inputByPathFolder)), m_consoleDevices(std::move(consoleDevices))
{
}

SystemSpeaker::~SystemSpeaker() = default;

Speaker &SystemSpeaker::device()
{
    if (m_device)
        return *m_device;
    const QString input = EvdevSpeaker::findDevice(m_inputByPathFolder);
    if (!input.isEmpty()) {
        m_device = std::make_unique<EvdevSpeaker>(input);
        return *m_device;
    }
    // No speaker input device: the first console that takes a silent tone request.
    QString lastError = SpeakerBlockedText;
    for (const QString &console : m_consoleDevices) {
        auto candidate = std::make_unique<ConsoleSpeaker>(console);
        try {
            // The probe makes no sound; a console that cannot be driven throws, and the loop moves
            // on to the next.
            candidate->stopTone();
            m_device = std::move(candidate);
            return *m_device;
        } catch (const Error &e) {
            lastError = e.text();
        }
    }
    // Carries the text of the last console tried, or the general message when the list of consoles
    // is empty.
    throw Error(lastError);
}

void SystemSpeaker::startTone(int frequencyHz)
{
    device().startTone(frequencyHz);
}

void SystemSpeaker::stopTone()
{
    device().stopTone();
}

} // namespace kadrel
