#pragma once

#include "common/error.h"

#include <QDebug>
#include <QString>

#include <cstring>

namespace kadrel {

// The operator's message for a speaker that cannot be driven.
inline const QString SpeakerBlockedText = QStringLiteral("Доступ к динамику РС заблокирован операционной системой!");

// That message as an error; the device and the system's reason go to the log.
inline Error speakerBlocked(const QString &device, int errorNumber)
{
    qWarning().noquote() << "speaker" << device << ":" << QString::fromLocal8Bit(std::strerror(errorNumber));
    return Error(SpeakerBlockedText);
}

} // namespace kadrel
