#pragma once

// The capture broadcast window TVideoForm ("Video Capture Devices"): the
// live picture of a capture device at the broadcast rectangle
// (key::BroadcastLeftPx and its siblings) through the libmpv adapter. Devices
// are the V4L2 capture devices listed when the window is created, chosen by
// the name in key::CaptureDeviceName (the last equal name wins, else the first device); a name that
// is an mpv URL ("av://…", e.g. av://lavfi:testsrc) is opened as it stands.

#include "mpv_player.h"
#include "output_window.h"
#include "platform/video_devices.h"

#include <vector>

namespace kadrel {

struct Context;

class CaptureWindow : public OutputWindow {
    Q_OBJECT
public:
    explicit CaptureWindow(Context &context, QWidget *parent = nullptr);
    ~CaptureWindow() override;

    MpvPlayer &player() { return *m_player; }
    const std::vector<VideoDevice> &devices() const { return m_devices; }
    // What the start opens for the name in key::CaptureDeviceName; empty with no device at all.
    static QString sourceFor(const std::vector<VideoDevice> &devices, const QString &deviceName);

    // The broadcast start without the sound: placed, shown, the device opened and run.
    void startBroadcast();
    // The panel's start: shown where it was last placed (at the broadcast
    // rectangle if never placed yet), the device opened and run.
    void showDevice();
    // The graph released and the window hidden.
    void stopBroadcast();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void place();

    Context &m_context;
    std::vector<VideoDevice> m_devices;
    QWidget *m_video = nullptr;
    MpvPlayer *m_player = nullptr;
    bool m_placed = false;
};

} // namespace kadrel
