#include "capture_window.h"

#include "settings/keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "video_area.h"

#include <QCloseEvent>
#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(captureLog, "kadrel.capture")

CaptureWindow::CaptureWindow(Context &context, QWidget *parent)
    : OutputWindow(context.fields, setupOf(u't', context.stacking), parent), m_context(context),
      m_devices(listVideoDevices())
{
    setObjectName(QStringLiteral("TVideoForm"));
    m_video = addVideoArea(*this, QStringLiteral("VideoWindow"));
    m_player = new MpvPlayer(m_video->winId(), MpvPlayer::Options{.loop = false, .silent = true}, this);
    m_player->setObjectName(QStringLiteral("FilterGraph"));
    m_player->prepare(); // the first broadcast starts without making an instance
}

CaptureWindow::~CaptureWindow()
{
    // The player ends its instance before the video area it draws into goes.
    delete m_player;
}

QString CaptureWindow::sourceFor(const std::vector<VideoDevice> &devices, const QString &deviceName)
{
    if (deviceName.startsWith(QLatin1String("av://")))
        return deviceName;
    if (devices.empty())
        return {};
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == deviceName)
            chosen = i;
    return QStringLiteral("av://v4l2:") + devices[chosen].path;
}

void CaptureWindow::place()
{
    placeFromSettings();
    m_placed = true;
}

void CaptureWindow::startBroadcast()
{
    place();
    showDevice();
}

void CaptureWindow::showDevice()
{
    // Never placed, the window has no size of its own (Qt fits it to the video
    // area's empty size hint, and an empty window is never mapped) and no place
    // the operator chose: it goes to the broadcast rectangle.
    if (!m_placed)
        place();
    showAndRaise();
    m_player->clearGraph();
    m_player->setActive(false);
    const QString source = sourceFor(m_devices, m_context.fields.text(key::CaptureDeviceName));
    m_player->setActive(true);
    if (source.isEmpty())
        qCWarning(captureLog) << "no capture device: the broadcast window stays black";
    else
        m_player->renderUrl(source);
    m_player->play();
    showAndRaise();
    update();
}

void CaptureWindow::stopBroadcast()
{
    m_player->setActive(false);
    hide();
}

void CaptureWindow::closeEvent(QCloseEvent *event)
{
    m_player->setActive(false);
    OutputWindow::closeEvent(event);
}

} // namespace kadrel
