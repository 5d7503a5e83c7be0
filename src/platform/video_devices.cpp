/*
 * Finds the capture devices by name, sorts them by number and asks each driver what its node can
 * do. A node that cannot be opened or does not answer the query is left out without an error, so
 * an empty list may also mean missing permissions.
 */
#include "video_devices.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace kadrel {

std::vector<VideoDevice> listVideoDevices(const QString &folder)
{
    static const QRegularExpression videoName(QStringLiteral("^video(\\d+)$"));
    std::vector<std::pair<int, QString>> nodes;
    // Device nodes are not regular files; QDir::System is what makes entryList() return them.
    for (const QString &entry : QDir(folder).entryList(QDir::System | QDir::Files)) {
        const QRegularExpressionMatch match = videoName.match(entry);
        if (match.hasMatch())
            nodes.emplace_back(match.captured(1).toInt(), QDir(folder).filePath(entry));
    }
    // Sorted by the number and not by the text, so video2 comes before video10.
    std::sort(nodes.begin(), nodes.end());
    std::vector<VideoDevice> devices;
    for (const auto &[number, path] : nodes) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability capability{};
        const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
        ::close(fd);
        if (!queried)
            continue;
        // capabilities describes the whole physical device, device_caps this one node. A webcam
        // may have a second node for metadata only, which the first field alone would pass as a
        // capture device.
        const __u32 caps =
            (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE))
            continue;
        // card is a fixed-size array, so the length is bounded by its size and not by a
        // terminating zero alone.
        const char *card = reinterpret_cast<const char *>(capability.card);
        devices.push_back({QString::fromUtf8(card, qstrnlen(card, sizeof capability.card)), path});
    }
    return devices;
}

} // namespace kadrel
