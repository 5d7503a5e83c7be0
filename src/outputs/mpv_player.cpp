#include "mpv_player.h"

#include "common/error.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <clocale>

#include <mpv/client.h>

namespace kadrel {

// mpv's own messages are for debugging (QT_LOGGING_RULES=kadrel.mpv.debug=true); a file that
// turns out unplayable is one warning line.
Q_LOGGING_CATEGORY(mpvLog, "kadrel.mpv", QtInfoMsg)

std::optional<GraphMode> graphModeFromText(const QString &text)
{
    if (text == QLatin1String("gmCapture"))
        return GraphMode::Capture;
    if (text == QLatin1String("gmDVD"))
        return GraphMode::Dvd;
    if (text == QLatin1String("gmNormal"))
        return GraphMode::Normal;
    return std::nullopt;
}

MpvPlayer::MpvPlayer(quintptr windowId, QObject *parent) : MpvPlayer(windowId, Options{}, parent) {}

MpvPlayer::MpvPlayer(quintptr windowId, Options options, QObject *parent)
    : QObject(parent), m_windowId(windowId), m_options(options)
{
    // mpv refuses to start unless numbers are formatted the C way; Qt sets the locale from the
    // environment. Set here, on the UI thread, before any instance is made on the player's thread.
    std::setlocale(LC_NUMERIC, "C");
    m_lifecycle.setMaxThreadCount(1);
}

MpvPlayer::~MpvPlayer()
{
    end();
}

void MpvPlayer::end()
{
    m_keepPrepared = false;
    destroy();
    discardSpare();
    m_lifecycle.waitForDone();
}

void MpvPlayer::setMode(GraphMode mode)
{
    if (mode == m_mode)
        return;
    const bool wasActive = isActive();
    setActive(false);
    m_mode = mode;
    if (m_spare && m_spare->mode != m_mode) {
        discardSpare();
        if (m_keepPrepared)
            prepare();
    }
    if (wasActive)
        setActive(true);
}

void MpvPlayer::setActive(bool active)
{
    if (active == isActive())
        return;
    if (active)
        create();
    else
        destroy();
}

void MpvPlayer::prepare()
{
    m_keepPrepared = true;
    if (!m_spare && !m_mpv)
        m_spare = Spare{createInBackground(), m_mode};
}

namespace {

mpv_handle *startInstance(int64_t wid, MpvPlayer::Options options, GraphMode mode)
{
    mpv_handle *mpv = mpv_create();
    if (!mpv)
        throw Error(QStringLiteral("mpv: the player cannot be created"));
    mpv_set_option(mpv, "wid", MPV_FORMAT_INT64, &wid);
    const auto option = [mpv](const char *name, const char *value) { mpv_set_option_string(mpv, name, value); };
    // X11 images by default: the GPU output fails on plain X servers (Xvfb, old cards), and a failed
    // GPU start closes files the next player in this process still uses. KADREL_MPV_VO=gpu chooses it.
    const QByteArray videoOutput = qEnvironmentVariableIsSet("KADREL_MPV_VO") ? qgetenv("KADREL_MPV_VO") : "x11";
    option("vo", videoOutput.constData());
    // A machine without a sound server plays silently; the other outputs mpv would try misbehave there.
    option("ao", "pipewire,pulse,alsa,null");
    option("keepaspect", "yes");
    option("background", "#000000");
    option("cursor-autohide", "no");
    option("stop-screensaver", "no");
    option("input-default-bindings", "no");
    option("input-vo-keyboard", "no");
    option("input-cursor", "no");
    option("osc", "no");
    option("osd-level", "0");
    option("idle", "yes");
    option("keep-open", "yes"); // the last picture stays at the end, as a finished clip does
    option("terminal", "no");
    option("config", "no");
    option("ytdl", "no");
    option("load-scripts", "no");
    option("hwdec", "no");
    if (options.loop)
        option("loop-file", "inf");
    if (options.silent)
        option("audio", "no");
    if (mode == GraphMode::Capture)
        option("profile", "low-latency");
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        throw Error(QStringLiteral("mpv: the player cannot be started"));
    }
    mpv_request_log_messages(mpv, "error");
    return mpv;
}

} // namespace

std::shared_future<mpv_handle *> MpvPlayer::createInBackground()
{
    auto made = std::make_shared<std::promise<mpv_handle *>>();
    std::shared_future<mpv_handle *> handle = made->get_future().share();
    m_lifecycle.start([made, wid = static_cast<int64_t>(m_windowId), options = m_options, mode = m_mode] {
        try {
            made->set_value(startInstance(wid, options, mode));
        } catch (...) {
            made->set_exception(std::current_exception());
        }
    });
    return handle;
}

void MpvPlayer::create()
{
    if (m_spare && m_spare->mode != m_mode)
        discardSpare();
    // The spare is usually ready; otherwise this waits for the player's thread to make one.
    const std::shared_future<mpv_handle *> handle = m_spare ? m_spare->handle : createInBackground();
    m_spare.reset();
    m_mpv = handle.get(); // throws the instance's start error
    mpv_set_wakeup_callback(
        m_mpv,
        [](void *context) {
            auto *self = static_cast<MpvPlayer *>(context);
            QMetaObject::invokeMethod(
                self, [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    // Messages that came while the instance was made wait for the first drain.
    QMetaObject::invokeMethod(
        this, [this] { drainEvents(); }, Qt::QueuedConnection);
}

void MpvPlayer::destroy()
{
    if (!m_mpv)
        return;
    mpv_handle *mpv = m_mpv;
    m_mpv = nullptr;
    m_loaded.clear();
    mpv_set_wakeup_callback(mpv, nullptr, nullptr);
    // The instance stops drawing and playing as it ends; the caller hides the window meanwhile.
    m_lifecycle.start([mpv] { mpv_terminate_destroy(mpv); });
    if (m_keepPrepared)
        prepare();
}

void MpvPlayer::discardSpare()
{
    if (!m_spare)
        return;
    // Queued behind its own making on the one thread, so the instance is there (or failed) when this runs.
    m_lifecycle.start([handle = m_spare->handle] {
        try {
            mpv_terminate_destroy(handle.get());
        } catch (...) {
        }
    });
    m_spare.reset();
}

void MpvPlayer::clearGraph()
{
    if (!m_mpv)
        return;
    const char *command[] = {"stop", nullptr};
    mpv_command(m_mpv, command);
    m_loaded.clear();
}

void MpvPlayer::renderFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        throw Error(QStringLiteral("mpv: no such file: \"%1\"").arg(path));
    if (!file.isReadable())
        throw Error(QStringLiteral("mpv: file not readable: \"%1\"").arg(path));
    // An absolute path is never read as an option, a URL or a protocol prefix.
    const QString absolute = file.absoluteFilePath();
    if (m_mode == GraphMode::Dvd) {
        if (!m_mpv)
            return;
        const QString device = file.isDir() ? absolute : file.absolutePath();
        mpv_set_property_string(m_mpv, "dvd-device", device.toUtf8().constData());
        m_loaded = absolute;
        load("dvd://");
        return;
    }
    if (file.isDir())
        throw Error(QStringLiteral("mpv: a folder is not a clip: \"%1\"").arg(path));
    m_loaded = absolute;
    load(absolute.toUtf8());
}

void MpvPlayer::renderUrl(const QString &url)
{
    m_loaded = url;
    load(url.toUtf8());
}

void MpvPlayer::load(const QByteArray &target)
{
    if (!m_mpv)
        return;
    setFlag("pause", true);
    const char *command[] = {"loadfile", target.constData(), "replace", nullptr};
    const int result = mpv_command(m_mpv, command);
    if (result < 0)
        throw Error(
            QStringLiteral("mpv: cannot load \"%1\": %2").arg(m_loaded, QString::fromUtf8(mpv_error_string(result))));
}

void MpvPlayer::play()
{
    setFlag("pause", false);
}

void MpvPlayer::pause()
{
    setFlag("pause", true);
}

void MpvPlayer::setFlag(const char *name, bool on)
{
    if (!m_mpv)
        return;
    int flag = on ? 1 : 0;
    mpv_set_property(m_mpv, name, MPV_FORMAT_FLAG, &flag);
}

bool MpvPlayer::isPaused() const
{
    if (!m_mpv)
        return true;
    int flag = 1;
    mpv_get_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
    return flag != 0;
}

std::optional<double> MpvPlayer::position() const
{
    if (!m_mpv)
        return std::nullopt;
    double seconds = 0;
    if (mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return std::nullopt;
    return seconds;
}

void MpvPlayer::drainEvents()
{
    while (m_mpv) {
        const mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                const QString reason = QString::fromUtf8(mpv_error_string(end->error));
                qCWarning(mpvLog).noquote() << "cannot play" << m_loaded << "-" << reason;
                emit renderFailed(m_loaded, reason);
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            emit firstFrame();
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<const mpv_event_log_message *>(event->data);
            qCDebug(mpvLog).noquote() << message->prefix << QString::fromUtf8(message->text).trimmed();
            break;
        }
        default:
            break;
        }
    }
}

} // namespace kadrel
