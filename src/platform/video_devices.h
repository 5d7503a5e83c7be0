#pragma once

// The video capture devices of the machine: every /dev/videoN that is a
// V4L2 capture device, with its card name (VIDIOC_QUERYCAP), in number order.

#include <QString>

#include <vector>

namespace kadrel {

struct VideoDevice {
    QString name; // the card name
    QString path; // /dev/videoN
};

std::vector<VideoDevice> listVideoDevices(const QString &folder = QStringLiteral("/dev"));

} // namespace kadrel
