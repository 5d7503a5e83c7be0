#include "fleet_sender.h"

#include "dial_link.h"
#include "fleet_layout.h"
#include "ftp_upload.h"

#include "common/clock.h"
#include "common/context.h"
#include "common/error.h"
#include "common/text_file.h"
#include "platform/screen_picture.h"
#include "settings/fields.h"
#include "settings/keys.h"
#include "settings/net_keys.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>

namespace kadrel {

Q_LOGGING_CATEGORY(fleetLog, "kadrel.fleet")

namespace fleet {

namespace {

void storeBytes(FtpClient &client, const QByteArray &bytes, const QString &folder, const QString &name)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    client.storeRenamed(buffer, copy.size(), folder, name);
}

} // namespace

QString sentLine(const QString &sentKey, const QString &name)
{
    return sentKey + u'\t' + name;
}

QSet<QString> readSent(const QString &sentFile)
{
    QFile file(sentFile);
    QSet<QString> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.insert(QString::fromUtf8(line));
    return lines;
}

void writeSent(const QString &sentFile, const QSet<QString> &lines)
{
    QStringList sorted(lines.begin(), lines.end());
    sorted.sort();
    QSaveFile file(sentFile);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(sentFile, file.errorString()));
    file.write(sorted.join(u'\n').toUtf8() + '\n');
    if (!textfile::commitToDisk(file))
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(sentFile, file.errorString()));
}

QStringList pendingProtocolFiles(const QString &folder, const QSet<QString> &sent, const QString &sentKey)
{
    QStringList pending;
    // The names are moments, so their order is the order they were written in.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        if (isProtocolFileName(name) && !sent.contains(sentLine(sentKey, name))
            && pending.size() < maxProtocolFilesPerSend)
            pending.append(name);
    return pending;
}

SendRun send(FtpClient &client, const SendRequest &request)
{
    SendRun run;
    QByteArray picture;
    if (request.takePicture) {
        try {
            picture = screenpicture::takePng(request.pictureArea, maxPictureWidthPx);
        } catch (const Error &e) {
            run.pictureError = e.text();
        }
    }
    try {
        const QString screen = screenFolder(request.remoteFolder, request.screenName);
        storeBytes(client, request.status, screen, QString::fromLatin1(statusName));
        if (!picture.isEmpty())
            storeBytes(client, picture, screen, QString::fromLatin1(pictureName));
        QSet<QString> sent = request.sentBefore;
        const QString remoteProtocol = protocolFolder(request.remoteFolder, request.screenName);
        for (const QString &name : request.protocolFiles) {
            QFile file(QDir(request.protocolFolder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
            client.storeRenamed(file, file.size(), remoteProtocol, name);
            // On the server under its own name: from here on it only needs remembering.
            sent.insert(sentLine(request.sentKey, name));
            writeSent(request.sentFile, sent);
            run.protocolSent.append(name);
        }
    } catch (const Error &e) {
        run.error = e.text();
    }
    return run;
}

} // namespace fleet

namespace {

constexpr qint64 msPerMinute = 60000;
constexpr qint64 firstSendMs = 10000;

} // namespace

FleetSender::FleetSender(Context &context, FtpUpload &upload, DialLink &dial, StateSource state, AreaSource area,
                         QObject *parent)
    : QObject(parent), m_context(context), m_upload(upload), m_dial(dial), m_state(std::move(state)),
      m_area(std::move(area)), m_timer(context.clock.createTimer(QString::fromLatin1(fleet::timerName))),
      m_firstSend(context.clock.createTimer(QString::fromLatin1(fleet::timerName) + QStringLiteral("First"))),
      m_startedAt(context.clock.now())
{
    m_timer->setCallback([this] { send(); });
    m_firstSend->setSingleShot(true);
    m_firstSend->setCallback([this] { send(); });
    // Switched by hand or by kadrelctl; the settings file applied at start waits for startAtProgramStart().
    m_context.fields.watch(key::SendScreenStatus, this, [this] {
        if (!m_started)
            return;
        apply();
        if (m_context.fields.isOn(key::SendScreenStatus))
            send();
    });
    m_context.fields.watch(key::ScreenStatusPeriodMin, this, [this] {
        if (m_started)
            apply();
    });
}

FleetSender::~FleetSender() = default;

qint64 FleetSender::periodMs() const
{
    bool overridden = false;
    const qint64 seconds = qEnvironmentVariableIntValue(fleet::periodOverrideVariable, &overridden);
    if (overridden && seconds > 0)
        return seconds * 1000;
    return m_context.fields.number(key::ScreenStatusPeriodMin) * msPerMinute;
}

void FleetSender::apply()
{
    if (!m_context.fields.isOn(key::SendScreenStatus)) {
        m_timer->stop();
        m_firstSend->stop();
        return;
    }
    if (m_timer->intervalMs() != periodMs() || !m_timer->isActive())
        m_timer->start(periodMs());
}

void FleetSender::startAtProgramStart()
{
    m_started = true;
    if (!m_context.fields.isOn(key::SendScreenStatus))
        return;
    apply();
    m_firstSend->start(std::min(firstSendMs, periodMs()));
}

void FleetSender::logOnce(QString &last, const QString &cause, const char *what)
{
    if (cause == last)
        return;
    last = cause;
    qCWarning(fleetLog).noquote() << what << cause;
}

void FleetSender::send()
{
    if (m_busy || !m_context.fields.isOn(key::SendScreenStatus))
        return;
    Fields &fields = m_context.fields;
    const QString typedName = fields.text(key::ScreenName);
    const QString screenName = fleet::screenNameOr(typedName);
    if (!fleet::isScreenName(screenName)) {
        logOnce(m_lastFailure, QStringLiteral("the screen name \"%1\" may hold only Latin letters, digits, '-' and "
                                              "'_' (at most 64)")
                                   .arg(screenName));
        return;
    }
    FtpConnection &connection = m_upload.connection();
    FtpAccount account;
    try {
        account = connection.account();
    } catch (const Error &e) {
        logOnce(m_lastFailure, e.text());
        return;
    }

    const QString sentFile = m_context.programFolder + QString::fromLatin1(fleet::sentFileName);
    if (!m_sentRead) {
        m_sent = fleet::readSent(sentFile);
        m_sentRead = true;
    }
    ScreenState state = m_state ? m_state() : ScreenState{};
    state.version = QStringLiteral(KADREL_VERSION);
    state.screenName = screenName;
    state.sentAt = m_context.clock.now();
    state.startedAt = m_startedAt;
    state.periodSeconds = periodMs() / 1000;
    std::tie(state.errorCount, state.errors) = m_errors.take();
    const QString protocolFolder = fields.text(key::ProtocolFolder);
    state.residentKiB = screenstatus::residentKiB();
    state.programFolderFreeMiB = screenstatus::freeMiB(m_context.programFolder);
    state.protocolFolderFreeMiB = screenstatus::freeMiB(protocolFolder);

    fleet::SendRequest request;
    request.remoteFolder = connection.remoteFolder();
    request.screenName = screenName;
    request.status = screenstatus::toJson(state);
    request.pictureArea = m_area ? m_area() : QRect();
    request.sentFile = sentFile;
    request.sentKey = QStringLiteral("%1:%2/%3")
                          .arg(account.host)
                          .arg(account.port)
                          .arg(fleet::screenFolder(request.remoteFolder, screenName));
    request.sentBefore = m_sent;
    if (!protocolFolder.isEmpty())
        request.protocolFolder = QDir(m_context.programFolder).absoluteFilePath(protocolFolder);

    m_busy = true;
    const bool permanent = connection.permanentLink();
    connection.whenLinkUp([this, account, request = std::move(request), permanent] {
        m_upload.connection().run<fleet::SendRun>(
            [account, request](FtpClient &client) {
                client.setAccount(account);
                // Weeks of protocol files are listed here, off the UI thread.
                fleet::SendRequest listed = request;
                if (!listed.protocolFolder.isEmpty())
                    listed.protocolFiles =
                        fleet::pendingProtocolFiles(listed.protocolFolder, listed.sentBefore, listed.sentKey);
                return fleet::send(client, listed);
            },
            [this, permanent, request](WorkResult<fleet::SendRun> result) {
                m_busy = false;
                fleet::SendRun run = result.ok() ? *result.value : fleet::SendRun{};
                if (!result.ok())
                    run.error = result.error;
                for (const QString &name : std::as_const(run.protocolSent))
                    m_sent.insert(fleet::sentLine(request.sentKey, name));
                if (!run.pictureError.isEmpty())
                    logOnce(m_lastPictureFailure, run.pictureError, "screen picture not taken:");
                else
                    m_lastPictureFailure.clear();
                if (!run.error.isEmpty()) {
                    logOnce(m_lastFailure, run.error);
                } else {
                    if (!m_lastFailure.isEmpty())
                        qCInfo(fleetLog) << "screen status sent again";
                    m_lastFailure.clear();
                }
                // A dial-up link made for this send goes down after it, unless the upload uses it now.
                if (!permanent && !m_upload.busy())
                    m_dial.hangUp({});
                emit finished(run);
            });
    });
}

} // namespace kadrel
