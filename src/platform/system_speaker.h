#pragma once

// The speaker this machine has: the pcspkr input device when there is one,
// otherwise the console's tone request on the first console device that
// accepts it. The choice is made at the first tone and kept.

#include "speaker.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kadrel {

class SystemSpeaker : public Speaker {
public:
    explicit SystemSpeaker(QString inputByPathFolder = QStringLiteral("/dev/input/by-path"),
                           QStringList consoleDevices = {QStringLiteral("/dev/console"), QStringLiteral("/dev/tty0")});
    ~SystemSpeaker() override;

    void startTone(int frequencyHz) override;
    void stopTone() override;

private:
    Speaker &device();
    QString m_inputByPathFolder;
    QStringList m_consoleDevices;
    std::unique_ptr<Speaker> m_device;
};

} // namespace kadrel
