#pragma once

// The PC speaker through the console's KIOCSOUND request: the argument is the
// divisor of the interval timer's base clock, 0 switches the tone off. Needs
// write access to the console device (/dev/console or /dev/tty0).

#include "speaker.h"

#include <QString>

namespace kadrel {

// 1 193 280 div frequency, kept within the timer's 16-bit range (1..65535).
int speakerDivisor(int frequencyHz);

class ConsoleSpeaker : public Speaker {
public:
    explicit ConsoleSpeaker(QString devicePath);
    ~ConsoleSpeaker() override;
    ConsoleSpeaker(const ConsoleSpeaker &) = delete;
    ConsoleSpeaker &operator=(const ConsoleSpeaker &) = delete;

    void startTone(int frequencyHz) override;
    void stopTone() override;

private:
    void sound(int divisor);
    QString m_devicePath;
    int m_fd = -1;
};

} // namespace kadrel
