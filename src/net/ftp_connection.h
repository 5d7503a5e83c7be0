#pragma once

// What the FTP download and the FTP upload share: the settings of one
// direction (a row of FtpSide), its own FTP connection used on its own worker
// thread, the connect and disconnect buttons, the automatic timer and the
// connection-time timer, and the dial-up link.

#include "ftp_client.h"

#include "dial_link.h"

#include "common/clock.h"
#include "common/worker.h"
#include "settings/typed_key.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kadrel {

struct Context;
class Fields;

// The keys and texts of one direction.
struct FtpSide {
    TextKey host;
    IntKey port;
    TextKey user;
    TextKey password;
    TextKey remoteFolder;
    BoolKey permanentLink;
    BoolKey passive;       // "Пассивный режим"
    BoolKey automatic;     // switch of the automatic transfer
    NumberKey intervalMin; // its interval, minutes
    NumberKey linkMin;     // hang-up after an automatic transfer, minutes
    TextKey dialEntry;
    ComponentKey transferTimer; // key::FtpDownloadTimer / key::FtpUploadTimer
    ComponentKey linkTimer;     // key::FtpReceiveLinkTimer / key::FtpSendLinkTimer
    const char *alreadyConnectedMessage;
    const char *disconnectedMessage;
};

extern const FtpSide receiveSide;
extern const FtpSide sendSide;

// The account of one direction as its settings give it; throws the conversion error of a bad port.
FtpAccount ftpAccount(const Fields &fields, const FtpSide &side);

namespace ftptext {
inline constexpr const char *connectedPrefix = "Соеденились! Текущая директория";
inline constexpr const char *noEntryName = "Задайте имя соединения ";
inline constexpr const char *hungUp = "Отсоединились";
inline constexpr const char *information =
    "Автоматический FTP обмен с удаленным сервером предназначен для обновления выводимого на TV- выход контента или "
    "обновления контента сайта в Интернет.";
} // namespace ftptext

class FtpConnection : public QObject {
    Q_OBJECT
public:
    // transfer: the direction's transfer, run by the automatic timer.
    FtpConnection(Context &context, DialLink &dial, const FtpSide &side, std::function<void(bool automatic)> transfer,
                  QObject *parent = nullptr);
    ~FtpConnection() override;

    Context &context() { return m_context; }
    const FtpSide &side() const { return m_side; }
    bool permanentLink() const;
    // The account of the fields; a port that is not an integer throws the conversion error.
    FtpAccount account() const;
    // The account for a transfer; after a conversion error none: the error is
    // logged over the permanent link and shown in dial-up mode.
    std::optional<FtpAccount> accountForTransfer(const char *transfer);
    QString remoteFolder() const;

    // Connect button: "already connected", or login and the current directory.
    void connectByHand();
    // Disconnect button: QUIT and close, then the disconnected message.
    void disconnectByHand();
    // Program start: the connection-time timer runs its first minute.
    void startAtProgramStart();

    // The dial button: dials the entry of this direction ("Задайте имя
    // соединения " when there is none). Returns at once.
    void dial();
    // The hang-up button: "Отсоединились" once the hang-up succeeded.
    void hangUpWithMessage();
    // Runs transfer over the permanent link at once; in dial-up mode it holds
    // the link of this direction's entry (dialling it unless a transfer holds
    // it already) and runs once the link is up or linkWaitMs have passed (the
    // transfer then tries anyway). The UI thread never waits for the dial-up
    // service. The transfer is handed its hold (DialLink::noHold over the
    // permanent link), and gives it back with releaseLink.
    void whenLinkUp(std::function<void(DialLink::Hold)> transfer);
    // After a transfer (error or not): the last hold of the link hangs it up,
    // with "Отсоединились" once that succeeded when the message is shown.
    enum class HangUpMessage { Shown, Silent };
    void releaseLink(DialLink::Hold hold, HangUpMessage message);
    // An automatic transfer that ended normally arms the connection-time timer.
    void armLinkTimer();

    // Runs work with this direction's client on its worker; done runs on the UI thread.
    template <typename T>
    void run(std::function<T(FtpClient &)> work, std::function<void(WorkResult<T>)> done)
    {
        m_worker.run<T>(
            [client = m_client.get(), work = std::move(work)](const std::atomic_bool &cancelled) {
                client->setCancelFlag(&cancelled);
                return work(*client);
            },
            std::move(done));
    }

    static constexpr qint64 linkWaitMs = 60000;
    static constexpr qint64 linkPollMs = 500;

    Timer &transferTimer() { return *m_transferTimer; }
    Timer &linkTimer() { return *m_linkTimer; }
    bool isConnected() const { return m_client->isConnected(); }

private:
    void startTransferTimer();
    void checkLink();
    void runWaitingTransfers();
    DialLink::Done hungUpMessage();

    Context &m_context;
    DialLink &m_dial;
    const FtpSide &m_side;
    std::unique_ptr<FtpClient> m_client;
    std::unique_ptr<Timer> m_transferTimer;
    std::unique_ptr<Timer> m_linkTimer;
    std::unique_ptr<Timer> m_linkPoll;
    struct WaitingTransfer {
        std::function<void(DialLink::Hold)> run;
        DialLink::Hold hold = DialLink::noHold;
    };
    std::vector<WaitingTransfer> m_waitingTransfers; // the upload and the screen status may both wait
    qint64 m_waitedMs = 0;
    Worker m_worker; // last: it waits for running work before the client goes
};

} // namespace kadrel
