/*
 * Turns tone requests into single kernel sound events: startTone and stopTone both end in send,
 * which opens the device at the first event and keeps the descriptor for later ones.
 */
#include "evdev_speaker.h"

#include "common/error.h"
#include "speaker_texts.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace kadrel {

EvdevSpeaker::EvdevSpeaker(QString devicePath) : m_devicePath(std::move(devicePath)) {}

EvdevSpeaker::~EvdevSpeaker()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString EvdevSpeaker::findDevice(const QString &byPathFolder)
{
    // A device node is not a regular file, so QDir::Files alone would leave it out.
    const QStringList found =
        QDir(byPathFolder).entryList({QStringLiteral("*-event-spkr")}, QDir::System | QDir::Files);
    return found.isEmpty() ? QString() : QDir(byPathFolder).filePath(found.first());
}

void EvdevSpeaker::send(int value)
{
    if (m_fd < 0) {
        m_fd = ::open(m_devicePath.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            throw speakerBlocked(m_devicePath, errno);
    }
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = value;
    if (::write(m_fd, &event, sizeof event) != ssize_t(sizeof event)) {
        // errno is saved before close can overwrite it; dropping the descriptor makes the next
        // send open the device afresh.
        const int e = errno;
        ::close(m_fd);
        m_fd = -1;
        throw speakerBlocked(m_devicePath, e);
    }
}

void EvdevSpeaker::startTone(int frequencyHz)
{
    // Zero and negative frequencies become 0, so startTone(-5) acts like stopTone().
    send(frequencyHz > 0 ? frequencyHz : 0);
}

void EvdevSpeaker::stopTone()
{
    send(0);
}

} // namespace kadrel
