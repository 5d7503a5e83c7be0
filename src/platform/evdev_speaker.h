#pragma once

// The PC speaker through its input device (the pcspkr driver's
// /dev/input/by-path/*-event-spkr): EV_SND / SND_TONE events carry the
// frequency in Hz, 0 switches the tone off.

#include "speaker.h"

#include <QString>

namespace kadrel {

class EvdevSpeaker : public Speaker {
public:
    explicit EvdevSpeaker(QString devicePath);
    ~EvdevSpeaker() override;
    EvdevSpeaker(const EvdevSpeaker &) = delete;
    EvdevSpeaker &operator=(const EvdevSpeaker &) = delete;

    void startTone(int frequencyHz) override;
    void stopTone() override;

    // The speaker's input device, or empty when the system has none.
    static QString findDevice(const QString &byPathFolder = QStringLiteral("/dev/input/by-path"));

private:
    void send(int value);
    QString m_devicePath;
    int m_fd = -1;
};

} // namespace kadrel
