/*
 * Sounds tones through the console's KIOCSOUND call. The device is opened at the first request and
 * stays open until a failed call or destruction.
 */
#include "console_speaker.h"

#include "speaker_texts.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace kadrel {

int speakerDivisor(int frequencyHz)
{
    constexpr int baseClockHz = 1193280;
    if (frequencyHz <= 0)
        return 0;
    // 1000 Hz gives 1193 and 10 Hz is capped at 65535. The lower bound keeps very high frequencies
    // from becoming 0, which means silence.
    return std::clamp(baseClockHz / frequencyHz, 1, 65535);
}

ConsoleSpeaker::ConsoleSpeaker(QString devicePath) : m_devicePath(std::move(devicePath)) {}

ConsoleSpeaker::~ConsoleSpeaker()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ConsoleSpeaker::sound(int divisor)
{
    if (m_fd < 0) {
        m_fd = ::open(m_devicePath.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            throw speakerBlocked(m_devicePath, errno);
    }
    if (::ioctl(m_fd, KIOCSOUND, divisor) != 0) {
        // Saved first, because close() may overwrite errno. Resetting m_fd lets the next call
        // reopen the device.
        const int e = errno;
        ::close(m_fd);
        m_fd = -1;
        throw speakerBlocked(m_devicePath, e);
    }
}

void ConsoleSpeaker::startTone(int frequencyHz)
{
    sound(speakerDivisor(frequencyHz));
}

void ConsoleSpeaker::stopTone()
{
    sound(0);
}

} // namespace kadrel
