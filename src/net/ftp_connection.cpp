/*
 * Runs one direction of the FTP exchange: the settings keys in an FtpSide row say which account,
 * timers and dial-up entry to use, and client calls go through run() to a worker thread, their
 * results coming back as notifier messages. A transfer enters through whenLinkUp, which calls it
 * at once over a permanent link and otherwise queues it with a hold on the dialled link. The queue
 * is emptied when the link is up, the wait runs out or the dialling fails, and each transfer then
 * returns its hold through releaseLink. Queue, waited time and timers have no lock, so these
 * methods belong on the UI thread.
 */
#include "ftp_connection.h"

#include "settings/net_keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"

#include <QLoggingCategory>
#include <QPointer>

namespace kadrel {

Q_LOGGING_CATEGORY(ftpLog, "kadrel.ftp")

namespace {

constexpr qint64 msPerMinute = 60000;
constexpr qint64 firstLinkTimerMs = 60000;

} // namespace

const FtpSide receiveSide{
    .host = key::FtpReceiveHost,
    .port = key::FtpReceivePort,
    .user = key::FtpReceiveUser,
    .password = key::FtpReceivePassword,
    .remoteFolder = key::FtpReceiveRemoteFolder,
    .permanentLink = key::FtpReceivePermanentLink,
    .passive = key::FtpReceivePassive,
    .automatic = key::FtpAutoDownload,
    .intervalMin = key::FtpDownloadIntervalMin,
    .linkMin = key::FtpReceiveLinkMin,
    .dialEntry = key::DialReceiveEntry,
    .transferTimer = key::FtpDownloadTimer,
    .linkTimer = key::FtpReceiveLinkTimer,
    .alreadyConnectedMessage = "Вы уже соеденены!",
    .disconnectedMessage = "Отсоединились от приема",
};

const FtpSide sendSide{
    .host = key::FtpSendHost,
    .port = key::FtpSendPort,
    .user = key::FtpSendUser,
    .password = key::FtpSendPassword,
    .remoteFolder = key::FtpSendRemoteFolder,
    .permanentLink = key::FtpSendPermanentLink,
    .passive = key::FtpSendPassive,
    .automatic = key::FtpAutoUpload,
    .intervalMin = key::FtpUploadIntervalMin,
    .linkMin = key::FtpSendLinkMin,
    .dialEntry = key::DialSendEntry,
    .transferTimer = key::FtpUploadTimer,
    .linkTimer = key::FtpSendLinkTimer,
    .alreadyConnectedMessage = "You are already connected. Please click Logout to disconnect.",
    .disconnectedMessage = "Отсоединились от передачи",
};

// The context, the dial link and the side are kept as references, not copies, so all three must
// outlive the connection.
FtpConnection::FtpConnection(Context &context, DialLink &dial, const FtpSide &side,
                             std::function<void(bool automatic)> transfer, QObject *parent)
    : QObject(parent), m_context(context), m_dial(dial), m_side(side), m_client(std::make_unique<FtpClient>()),
      m_transferTimer(context.clock.createTimer(side.transferTimer)),
      m_linkTimer(context.clock.createTimer(side.linkTimer)),
      m_linkPoll(context.clock.createTimer(QString(side.linkTimer) + QStringLiteral("LinkPoll")))
{
    // Single-shot, because checkLink decides after each poll whether another one is needed and
    // starts it itself.
    m_linkPoll->setSingleShot(true);
    m_linkPoll->setCallback([this] { checkLink(); });
    Fields &fields = m_context.fields;
    // The field holds minutes and the timer takes milliseconds: 5 becomes 300000.
    m_transferTimer->setIntervalMs(fields.number(side.intervalMin) * msPerMinute);
    m_transferTimer->setCallback([transfer = std::move(transfer)] { transfer(true); });
    // The connection time is a limit for a link left up, not for a transfer running on it.
    m_linkTimer->setCallback([this] {
        m_dial.hangUpIdle();
        // One arming gives one hang-up; without the stop the timer could fire again every
        // interval.
        m_linkTimer->stop();
    });
    // The switch starts and stops the automatic transfer (also when the
    // settings file is applied); its interval follows the field at once.
    fields.watch(side.automatic, this, [this] {
        if (m_context.fields.isOn(m_side.automatic))
            startTransferTimer();
        else
            m_transferTimer->stop();
    });
    fields.watch(side.intervalMin, this,
                 [this] { m_transferTimer->setIntervalMs(m_context.fields.number(m_side.intervalMin) * msPerMinute); });
}

FtpConnection::~FtpConnection()
{
    // m_worker, the last member, is destroyed first and waits for running work; cancelling
    // beforehand lets a transfer end early instead of holding up the shutdown until it is
    // complete.
    m_worker.cancel();
}

void FtpConnection::startTransferTimer()
{
    m_transferTimer->start(m_context.fields.number(m_side.intervalMin) * msPerMinute);
}

bool FtpConnection::permanentLink() const
{
    return m_context.fields.isOn(m_side.permanentLink);
}

FtpAccount ftpAccount(const Fields &fields, const FtpSide &side)
{
    return {fields.text(side.host), fields.integer(side.port), fields.text(side.user), fields.text(side.password),
            fields.isOn(side.passive)};
}

FtpAccount FtpConnection::account() const
{
    return ftpAccount(m_context.fields, m_side);
}

std::optional<FtpAccount> FtpConnection::accountForTransfer(const char *transfer)
{
    try {
        return account();
    } catch (const Error &e) {
        // Over the permanent link automatic transfers may repeat unattended, so the same bad port
        // goes to the log rather than to the user each time.
        if (permanentLink())
            qCWarning(ftpLog).noquote() << transfer << e.text();
        else
            m_context.notifier.error(e.text());
        return std::nullopt;
    }
}

QString FtpConnection::remoteFolder() const
{
    return m_context.fields.text(m_side.remoteFolder);
}

void FtpConnection::connectByHand()
{
    if (isConnected()) {
        m_context.notifier.message(QString::fromUtf8(m_side.alreadyConnectedMessage));
        return;
    }
    FtpAccount account;
    try {
        account = this->account();
    } catch (const Error &e) {
        m_context.notifier.error(e.text());
        return;
    }
    // The account is read from the fields before the work is queued and captured by value, so the
    // worker thread never touches the fields.
    run<QString>(
        [account](FtpClient &client) {
            client.setAccount(account);
            return client.connectAndPwd();
        },
        [this](WorkResult<QString> result) {
            if (result.ok())
                m_context.notifier.message(QString::fromUtf8(ftptext::connectedPrefix) + *result.value);
            else
                m_context.notifier.error(result.error);
        });
}

void FtpConnection::disconnectByHand()
{
    run<bool>(
        [](FtpClient &client) {
            client.disconnect();
            // The value only satisfies run(), which needs a result type; the callback ignores it
            // and shows the message whatever the outcome.
            return true;
        },
        [this](WorkResult<bool>) { m_context.notifier.message(QString::fromUtf8(m_side.disconnectedMessage)); });
}

void FtpConnection::startAtProgramStart()
{
    m_linkTimer->start(firstLinkTimerMs);
}

void FtpConnection::dial()
{
    const QString entry = m_context.fields.text(m_side.dialEntry);
    if (entry.isEmpty()) {
        m_context.notifier.message(QString::fromUtf8(ftptext::noEntryName));
        return;
    }
    m_dial.dial(entry, {});
}

DialLink::Done FtpConnection::hungUpMessage()
{
    // The hang-up may finish after this object is destroyed, so the callback holds a QPointer,
    // which turns null then, instead of a bare this.
    return [self = QPointer<FtpConnection>(this)](bool ok) {
        if (self && ok)
            self->m_context.notifier.message(QString::fromUtf8(ftptext::hungUp));
    };
}

void FtpConnection::hangUpWithMessage()
{
    m_dial.hangUp(hungUpMessage());
}

void FtpConnection::whenLinkUp(std::function<void(DialLink::Hold)> transfer)
{
    if (permanentLink()) {
        transfer(DialLink::noHold);
        return;
    }
    const QString entry = m_context.fields.text(m_side.dialEntry);
    if (entry.isEmpty()) {
        // Nothing to dial: the transfer tries anyway, on whatever link is up.
        m_context.notifier.message(QString::fromUtf8(ftptext::noEntryName));
        transfer(m_dial.holdCurrent());
        return;
    }
    // Must be read before the push below. The queue stays non-empty from the first request until
    // the transfers run, so it doubles as the sign that dialling or polling is under way.
    const bool dialling = !m_waitingTransfers.empty();
    // Every queued transfer takes a hold of its own, even when it joins a dialling already begun;
    // the link therefore stays up until the last of them has released it.
    const DialLink::Hold hold = m_dial.hold(entry);
    m_waitingTransfers.push_back({std::move(transfer), hold});
    if (dialling)
        return; // the link is being dialled already: this transfer goes with the others
    // The link may answer after this connection is gone (the program ending).
    m_dial.whenStarted(hold, [self = QPointer<FtpConnection>(this)](bool started) {
        if (!self)
            return;
        if (!started) {
            // A failed start skips the polling, but the transfers still run: each has to report
            // its own error and give back its hold, and a queue left filled would keep later
            // requests from dialling.
            self->runWaitingTransfers();
            return;
        }
        // The count is left over from the previous dialling; without the reset a second wait could
        // end at its first check.
        self->m_waitedMs = 0;
        self->checkLink();
    });
}

void FtpConnection::checkLink()
{
    // With polls of 500 ms and a limit of 60000 ms, a link that never comes up is checked at once
    // and then after each of 120 waits; the last check finds m_waitedMs at 60000 and lets the
    // transfers go.
    const bool connected = m_dial.isConnected();
    if (!connected && m_waitedMs < linkWaitMs) {
        m_waitedMs += linkPollMs;
        m_linkPoll->start(linkPollMs);
        return;
    }
    if (!connected)
        qCWarning(ftpLog) << "the dial-up link is not up after" << linkWaitMs / 1000 << "s; the transfer tries anyway";
    runWaitingTransfers();
}

void FtpConnection::runWaitingTransfers()
{
    // The queue is emptied before the first transfer runs, so one that calls whenLinkUp again
    // starts a fresh queue and dials anew, without changing the vector being walked.
    for (const WaitingTransfer &transfer : std::exchange(m_waitingTransfers, {}))
        transfer.run(transfer.hold);
}

void FtpConnection::releaseLink(DialLink::Hold hold, HangUpMessage message)
{
    // An empty Done stands for the silent case; the hold is released either way.
    m_dial.release(hold, message == HangUpMessage::Shown ? hungUpMessage() : DialLink::Done());
}

void FtpConnection::armLinkTimer()
{
    m_linkTimer->start(m_context.fields.number(m_side.linkMin) * msPerMinute);
}

} // namespace kadrel
