/*
 * Uploads a screen's status, its picture and its protocol files over FTP, once shortly after
 * program start and then at each period. FleetSender::send() gathers settings and state into a
 * SendRequest on the UI thread; the worker lists the pending files and runs fleet::send(), which
 * answers with a SendRun. The callback takes the record of sent files and the other copies over
 * from it, so the next request builds on them. m_busy keeps two sends from overlapping, and
 * m_started holds the settings watchers back until startAtProgramStart().
 */
#include "fleet_sender.h"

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
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>

namespace kadrel {

Q_LOGGING_CATEGORY(fleetLog, "kadrel.fleet")

namespace fleet {

namespace {

// The buffer is made anew at each call, so when Transfers runs a transfer a second time the upload
// starts at byte 0 again and not where the failed try stopped.
void storeBytes(FtpClient &client, const QByteArray &bytes, const QString &folder, const QString &name)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    client.storeRenamed(buffer, copy.size(), folder, name);
}

// The transfers of one send: passive data connections; unless the upload
// settings ask for passive ones only (a screen behind a router), the first
// transfer that fails is tried once more with an active one, which then holds
// for the rest of the send. The client's own mode comes back afterwards.
class Transfers {
public:
    // The client's mode at this point is the one setAccount() took from the account, so m_before
    // also tells whether an active retry is allowed. Build this after setAccount(), which would
    // otherwise undo the switch to passive.
    explicit Transfers(FtpClient &client)
        : m_client(client), m_before(client.dataConnection()),
          m_activeAfterFailure(m_before == FtpClient::DataConnection::Active)
    {
        client.setDataConnection(FtpClient::DataConnection::Passive);
    }
    ~Transfers() { m_client.setDataConnection(m_before); }
    Transfers(const Transfers &) = delete;
    Transfers &operator=(const Transfers &) = delete;

    // Returns what transfer returns. As transfer may run twice, it must be repeatable from its
    // start. Once the client is switched to active, later calls begin active and get a single try;
    // a failure of the second try goes to the caller.
    template <typename Transfer>
    auto operator()(const Transfer &transfer)
    {
        try {
            return transfer(m_client);
        } catch (const FtpFileError &) {
            // An answer about the file itself, such as a refused name or a size over the cap,
            // would be the same over an active connection, so it does not use up the switch.
            throw;
        } catch (const Error &) {
            if (!m_activeAfterFailure || m_client.dataConnection() == FtpClient::DataConnection::Active)
                throw;
            m_client.setDataConnection(FtpClient::DataConnection::Active);
            return transfer(m_client);
        }
    }

private:
    FtpClient &m_client;
    FtpClient::DataConnection m_before;
    bool m_activeAfterFailure;
};

// Adds the copy that sent status to others when it is another copy's and fresh at now: younger than
// twice its period (a period over a day counts as a day), and not from a clock too far ahead.
void noteOtherCopy(OtherCopies &others, const QByteArray &status, const QString &ownId, const QDateTime &now)
{
    const std::optional<screenstatus::Summary> summary = screenstatus::read(status);
    // secsTo() is negative when the status was sent later than now, so this last test drops a
    // status whose clock is more than maxClockAheadSeconds ahead.
    if (!summary || summary->id.isEmpty() || summary->id == ownId
        || summary->sentAt.secsTo(now) < -maxClockAheadSeconds)
        return;
    // A status sent at 12:00 with a period of 300 s is fresh until 12:10. A period of 0 or less
    // counts as 1 s, so it still expires.
    const qint64 period = std::clamp<qint64>(summary->periodSeconds, 1, maxPeriodSeconds);
    const QDateTime until = summary->sentAt.addSecs(2 * period);
    // An expiry already known is only ever moved later, never shortened.
    if (until > now && until > others.value(summary->id))
        others.insert(summary->id, until);
}

} // namespace

// The key of a SentRecord entry and the start of its line in the file. readSent() counts tabs to
// find the size: one tab means no size, two or more mean that a size may follow the last.
QString sentLine(const QString &sentKey, const QString &name)
{
    return sentKey + u'\t' + name;
}

SentRecord readSent(const QString &sentFile)
{
    SentRecord sent;
    QByteArray bytes;
    try {
        bytes = textfile::readBytes(sentFile, textfile::settingsFileMaxBytes);
    } catch (const Error &) {
        return sent; // none yet, or unreadable: the files go up again
    }
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        // "<key>\t<name>\t<size>"; a line without a size is from before sizes were kept.
        const QString text = QString::fromUtf8(line);
        const qsizetype sizeAt = text.lastIndexOf(u'\t');
        bool sized = false;
        // "k<tab>a.csv<tab>120" gives the key "k<tab>a.csv" with size 120. "k<tab>a.csv" has one
        // tab only, so the whole line is the key and the size is -1.
        const qint64 size = sizeAt > 0 && text.count(u'\t') >= 2 ? text.mid(sizeAt + 1).toLongLong(&sized) : -1;
        if (sized)
            sent.insert(text.left(sizeAt), size);
        else
            sent.insert(text, -1);
    }
    return sent;
}

// A size of -1 is left out of its line, so readSent() reads it back as -1. The closing line feed
// makes an empty last piece there, which it skips.
void writeSent(const QString &sentFile, const SentRecord &sent)
{
    QStringList lines;
    lines.reserve(sent.size());
    for (auto it = sent.begin(); it != sent.end(); ++it)
        lines.append(it.value() < 0 ? it.key() : it.key() + u'\t' + QString::number(it.value()));
    // A QHash has no fixed order; sorting makes the same record give the same file.
    lines.sort();
    textfile::writeBytes(sentFile, lines.join(u'\n').toUtf8() + '\n');
}

QStringList pendingProtocolFiles(const QString &folder, const SentRecord &sent, const QString &sentKey)
{
    QStringList pending;
    // The names are moments, so their order is the order they were written in.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        // With 450 files waiting, three sends take 200, 200 and 50. Counting the pending names and
        // not the files looked at keeps files already sent from using up the limit.
        if (pending.size() >= maxProtocolFilesPerSend)
            break;
        if (!isProtocolFileName(file.fileName()))
            continue;
        const auto at = sent.constFind(sentLine(sentKey, file.fileName()));
        // A file recorded with 1200 bytes that now has 1500 goes up again, whole. A recorded -1
        // matches a file of any size.
        if (at == sent.constEnd() || (at.value() >= 0 && at.value() != file.size()))
            pending.append(file.fileName());
    }
    return pending;
}

QString copyId(const QString &idFile, QString *writeError)
{
    try {
        const QString stored = QString::fromLatin1(textfile::readBytes(idFile, 4096)).trimmed();
        if (isCopyId(stored))
            return stored;
    } catch (const Error &) {
        // missing or unreadable: a new id
    }
    QString id;
    // Each round adds 32 random bits as 8 hex digits, padded with zeros: 0x1f becomes "0000001f".
    // Without the padding the id's length would vary.
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    try {
        textfile::writeBytes(idFile, id.toLatin1() + '\n');
    } catch (const Error &e) {
        if (writeError)
            *writeError = e.text();
    }
    return id;
}

// Cuts at the separator that FtpClient::perform() puts before the server's reply, so the two texts
// must stay alike. "STOR a.csv: X; server: 452 full" gives "STOR a.csv: X"; a text without the
// separator comes back whole.
QString causeOf(const QString &error)
{
    return error.section(QStringLiteral("; server: "), 0, 0);
}

// The order is status, picture, protocol files. The first error not handled on the way ends the
// send and lands in run.error, while what was stored before it stays in run.sent. A failed picture
// only sets pictureError.
SendRun send(FtpClient &client, const SendRequest &request)
{
    SendRun run;
    run.sent = request.sentBefore;
    QByteArray picture;
    if (request.takePicture) {
        try {
            picture = screenpicture::takePng(request.pictureArea, maxPictureWidthPx);
        } catch (const Error &e) {
            run.pictureError = e.text();
        }
    }
    const QString ownId = request.state.id;
    const QDateTime now = request.state.sentAt;
    // Copies whose last status has expired are dropped here, so a second screen that was renamed
    // or switched off stops counting without any message from it.
    for (auto it = request.otherCopies.begin(); it != request.otherCopies.end(); ++it)
        if (it.value() > now)
            run.otherCopies.insert(it.key(), it.value());
    Transfers transfers(client);
    try {
        const QString screen = screenFolder(request.remoteFolder, request.screenName);
        const QString statusFile = QString::fromLatin1(statusName);
        // Whose status is there now: a fresh one of another copy means two screens send under one name.
        try {
            // This look has to come before the store below, which puts this copy's own status in
            // the place of the other one's.
            const std::optional<QByteArray> there =
                transfers([&](FtpClient &c) { return c.retrieveBytesIfThere(screen, statusFile, maxStatusBytes); });
            if (there)
                noteOtherCopy(run.otherCopies, *there, ownId, now);
        } catch (const FtpFileError &) {
            // over its cap: no status of ours, which replaces it
        }
        ScreenState state = request.state;
        state.otherIds = run.otherCopies.keys();
        // keys() comes in hash order; sorted, the same set of ids is written the same way in each
        // status.
        state.otherIds.sort();
        transfers([&](FtpClient &c) { storeBytes(c, screenstatus::toJson(state), screen, statusFile); });
        if (!picture.isEmpty())
            transfers([&](FtpClient &c) { storeBytes(c, picture, screen, QString::fromLatin1(pictureName)); });
        const QString remoteProtocol = protocolFolder(request.remoteFolder, request.screenName);
        for (const QString &name : request.protocolFiles) {
            const QByteArray bytes =
                textfile::readBytes(QDir(request.protocolFolder).filePath(name), textfile::contentFileMaxBytes);
            // A file of this name on the server that is not an earlier copy of this one is another
            // copy's; while another copy is known, a new name is this copy's own from the start.
            std::optional<QByteArray> there;
            try {
                there = transfers(
                    [&](FtpClient &c) { return c.retrieveBytesIfThere(remoteProtocol, name, maxProtocolFileBytes); });
            } catch (const FtpFileError &) {
                // A protocol file is text and does not start with a zero byte, so the startsWith()
                // below fails and the file counts as another copy's.
                there = QByteArray(1, '\0'); // too large to be an earlier copy
            }
            // If the server holds "a\n" and the local file is "a\nb\n", the server's is an earlier
            // state of this file and is replaced. If it holds "c\n", the local file goes up under
            // a name with this copy's id. An empty file on the server counts as an earlier state
            // of any file.
            const bool own = there ? bytes.startsWith(*there) : run.otherCopies.isEmpty();
            const QString remoteName = own ? name : protocolNameOf(name, ownId);
            transfers([&](FtpClient &c) { storeBytes(c, bytes, remoteProtocol, remoteName); });
            // On the server: from here on it only needs remembering, with the size sent.
            run.sent.insert(sentLine(request.sentKey, name), bytes.size());
            // Written after each file, so a stop of the program costs at most the file in hand. If
            // the writing fails, the send ends, but run.sent already holds the file and this run
            // of the program does not send it again.
            writeSent(request.sentFile, run.sent);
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

// Sets up the timers and watchers but starts nothing; the first start comes from
// startAtProgramStart() or, after it, from a change of the settings.
FleetSender::FleetSender(Context &context, FtpUpload &upload, StateSource state, AreaSource area, QObject *parent)
    : QObject(parent), m_context(context), m_upload(upload), m_state(std::move(state)), m_area(std::move(area)),
      m_timer(context.clock.createTimer(QString::fromLatin1(fleet::timerName))),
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
        // Switched on, the screen reports at once and not only after a whole period; switched off,
        // apply() stops both timers.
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

// The environment variable wins when it holds a whole number above 0: 30 gives 30000 ms. Otherwise
// the setting counts, where 5 minutes give 300000 ms.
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
    // A running timer with the right interval is left alone, as starting it again would put the
    // next send off by a whole period.
    if (m_timer->intervalMs() != periodMs() || !m_timer->isActive())
        m_timer->start(periodMs());
}

void FleetSender::startAtProgramStart()
{
    // Set even when sending is switched off, so that switching it on later takes effect through
    // the watchers.
    m_started = true;
    if (!m_context.fields.isOn(key::SendScreenStatus))
        return;
    apply();
    // Both timers now run: this one gives the early send, m_timer the regular ones. With a period
    // of 5 s the early send comes after 5 s, not 10.
    m_firstSend->start(std::min(firstSendMs, periodMs()));
}

// last holds the cause logged most recently. The callback in send() clears it after a success, so
// the same fault is logged again when it returns.
void FleetSender::logOnce(QString &last, const QString &cause, const char *what)
{
    // The same fault with another reply text of the server is the same cause.
    if (!last.isEmpty() && fleet::causeOf(cause) == fleet::causeOf(last))
        return;
    last = cause;
    qCWarning(fleetLog).noquote() << what << cause;
}

// Runs on the UI thread up to whenLinkUp(). The early returns come before m_busy is set, so a
// wrong name or account does not block the next period's try.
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
    // The file is read once per program run; after that m_sent is kept current by the callback
    // below.
    if (!m_sentRead) {
        m_sent = fleet::readSent(sentFile);
        m_sentRead = true;
    }
    if (m_copyId.isEmpty()) {
        QString writeError;
        m_copyId = fleet::copyId(m_context.programFolder + QString::fromLatin1(fleet::idFileName), &writeError);
        if (!writeError.isEmpty())
            qCWarning(fleetLog).noquote() << "the screen's id is kept for this run only:" << writeError;
    }
    ScreenState state = m_state ? m_state() : ScreenState{};
    state.version = QStringLiteral(KADREL_VERSION);
    state.screenName = screenName;
    state.id = m_copyId;
    state.sentAt = m_context.clock.now();
    state.startedAt = m_startedAt;
    // Other copies take this value from the status to tell how long it stays fresh, so it must be
    // the period really in use, override included.
    state.periodSeconds = periodMs() / 1000;
    std::tie(state.errorCount, state.errors) = m_errors.take();
    const QString protocolFolder = fields.text(key::ProtocolFolder);
    state.residentKiB = screenstatus::residentKiB();
    state.programFolderFreeMiB = screenstatus::freeMiB(m_context.programFolder);
    state.protocolFolderFreeMiB = screenstatus::freeMiB(protocolFolder);

    fleet::SendRequest request;
    request.remoteFolder = connection.remoteFolder();
    request.screenName = screenName;
    request.state = state;
    request.otherCopies = m_otherCopies;
    request.pictureArea = m_area ? m_area() : QRect();
    request.sentFile = sentFile;
    // Server, port and folder are part of each record key. After a change of one of them, or of
    // the screen name, no line matches and the protocol files go up to the new place.
    request.sentKey = QStringLiteral("%1:%2/%3")
                          .arg(account.host)
                          .arg(account.port)
                          .arg(fleet::screenFolder(request.remoteFolder, screenName));
    request.sentBefore = m_sent;
    // A relative folder is taken from the program folder, an absolute one stays as it is. An empty
    // setting must stay empty: resolved, it would name the program folder itself.
    if (!protocolFolder.isEmpty())
        request.protocolFolder = QDir(m_context.programFolder).absoluteFilePath(protocolFolder);

    m_busy = true;
    // The lambdas hold their own copies of account and request, so the worker does not touch
    // members or settings that the UI thread may change meanwhile.
    connection.whenLinkUp([this, account, request = std::move(request)](DialLink::Hold hold) {
        m_upload.connection().run<fleet::SendRun>(
            [account, request](FtpClient &client) {
                // This also sets the data connection mode from the account, which Transfers in
                // fleet::send() reads, so it has to come first.
                client.setAccount(account);
                // Weeks of protocol files are listed here, off the UI thread.
                fleet::SendRequest listed = request;
                if (!listed.protocolFolder.isEmpty())
                    listed.protocolFiles =
                        fleet::pendingProtocolFiles(listed.protocolFolder, listed.sentBefore, listed.sentKey);
                return fleet::send(client, listed);
            },
            [this, hold, request](WorkResult<fleet::SendRun> result) {
                // Cleared before finished() is emitted, so a slot connected to it can start the
                // next send.
                m_busy = false;
                fleet::SendRun run = result.ok() ? *result.value : fleet::SendRun{};
                if (!result.ok())
                    run.error = result.error;
                // A send that ended with run.error still arrives here as ok, with the files stored
                // before the error in its record. When the work itself failed, the run is empty
                // and would wipe the record, so the members keep their values.
                if (result.ok()) {
                    m_sent = run.sent;
                    m_otherCopies = run.otherCopies;
                }
                if (!m_otherCopies.isEmpty())
                    qCWarning(fleetLog).noquote() << "another screen sends as" << request.screenName;
                if (!run.pictureError.isEmpty())
                    logOnce(m_lastPictureFailure, run.pictureError, "screen picture not taken:");
                else
                    m_lastPictureFailure.clear();
                if (!run.error.isEmpty()) {
                    logOnce(m_lastFailure, run.error);
                } else {
                    // m_lastFailure is not empty only when the failure before was logged, so the
                    // message comes once per recovery.
                    if (!m_lastFailure.isEmpty())
                        qCInfo(fleetLog) << "screen status sent again";
                    m_lastFailure.clear();
                }
                m_upload.connection().releaseLink(hold, FtpConnection::HangUpMessage::Silent);
                emit finished(run);
            });
    });
}

} // namespace kadrel
