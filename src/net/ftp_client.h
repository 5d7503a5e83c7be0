#pragma once

// One FTP connection on libcurl: login, CWD, NLST, RETR, STOR, PWD, QUIT.
// Active data connections and binary transfers; connect and idle time-outs
// of 30 s. The user name and password go only through libcurl's own options,
// never into a URL or a log. The calls block: they run on a worker thread,
// one at a time; the connection is kept for the next call until disconnect().

#include "common/error.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class QIODevice;

#include <atomic>
#include <functional>
#include <optional>

namespace kadrel {

// A failure that concerns one remote file only: no regular file by that name
// (a folder, a name listed but gone), or a file too large for its kind or for
// the free space of the local disk. A download passes it over and goes on.
class FtpFileError : public Error {
public:
    enum class Reason { NotAFile, TooLarge, NoSpace };
    FtpFileError(Reason reason, QString text) : Error(std::move(text)), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// What one RETR may take.
struct RetrieveLimits {
    qint64 maxBytes = 0;      // the file's cap; 0: none
    qint64 keepFreeBytes = 0; // what the local disk keeps free after the file
};

struct FtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = false; // the data connections: passive when set, else active
};

class FtpClient {
public:
    // Active (the default): the server connects to this side (PORT/EPRT).
    // Passive: this side connects to the server (EPSV, then PASV).
    enum class DataConnection { Active, Passive };

    static constexpr long connectTimeoutS = 30;
    static constexpr long idleTimeoutS = 30;
    static constexpr qsizetype maxListingBytes = 1024 * 1024;
    static constexpr qsizetype maxListedNames = 10000;
    static constexpr qsizetype maxNameLineBytes = 4096;

    explicit FtpClient(const std::atomic_bool *cancelled = nullptr);
    // A raised flag ends the running call with an error.
    void setCancelFlag(const std::atomic_bool *cancelled) { m_cancelled = cancelled; }
    ~FtpClient(); // QUIT when connected
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Whether the connection counts as connected: a call succeeded since
    // the last disconnect or failure.
    bool isConnected() const { return m_connected; }
    void setAccount(const FtpAccount &account);

    // Time-outs of the next calls, in seconds (the defaults above).
    void setTimeouts(long connectS, long idleS);
    // A transfer slower than bytesPerSecond for seconds on end fails (the
    // default: 1 byte a second over the idle time-out).
    void setLowSpeedLimit(long bytesPerSecond, long seconds);
    // Every later call ends by then at the latest (the default: never).
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    // The data connections of the next calls.
    void setDataConnection(DataConnection mode) { m_dataConnection = mode; }
    DataConnection dataConnection() const { return m_dataConnection; }

    // Each throws kadrel::Error on failure, with the text of the call's own
    // result and the server's last reply to it.
    QString connectAndPwd();                           // login, then the current directory
    void changeFolder(const QString &remoteFolder);    // login when needed, CWD
    QStringList nameList(const QString &remoteFolder); // CWD, NLST
    // The same read as it arrives, for a folder of any size: each name goes to
    // keep (which must not throw) and only the names it keeps are held. A line
    // longer than maxNameLineBytes ends the listing with an error; a folder the
    // server will not enter or list (550) throws FtpFileError (NotAFile).
    QStringList nameList(const QString &remoteFolder, const std::function<bool(const QString &name)> &keep);
    // RETR into a temporary file beside localPath, which replaces localPath
    // only when the whole file has arrived.
    void retrieve(const QString &remoteFolder, const QString &name, const QString &localPath);
    // The same within limits, checked from the size the server names (SIZE)
    // and again while the file arrives: a file over the cap or over the free
    // space (what the disk keeps free set aside) stops at once and the local
    // file stays as it was. Those, and a name with no regular file behind it,
    // throw FtpFileError.
    void retrieve(const QString &remoteFolder, const QString &name, const QString &localPath,
                  const RetrieveLimits &limits);
    void store(const QString &localPath, const QString &remoteFolder, const QString &remoteName); // STOR, replacing
    void disconnect();                                                                            // QUIT and close

    // RETR into memory; FtpFileError when the file is longer than maxBytes
    // (from SIZE, before it comes, where the server knows it) or the server
    // refuses that name.
    QByteArray retrieveBytes(const QString &remoteFolder, const QString &name, qsizetype maxBytes);
    // The same; nullopt when the server refuses that one name or its folder
    // (no such file or folder, not a file, not allowed); the connection stays.
    std::optional<QByteArray> retrieveBytesIfThere(const QString &remoteFolder, const QString &name,
                                                   qsizetype maxBytes);
    // STOR of size bytes of source under temporaryNameOf(name), then RNFR/RNTO
    // onto name, so a reader never finds half a file under name; missing
    // folders of remoteFolder are made. A transfer cut short leaves at most
    // the temporary file, which the next store of the name replaces.
    void storeRenamed(QIODevice &source, qint64 size, const QString &remoteFolder, const QString &name);
    static QString temporaryNameOf(const QString &name) { return u'.' + name + QStringLiteral(".part"); }

    // Whether a listed name may become a local file name: no path separator,
    // not "." or "..", no control character, at most 255 bytes.
    static bool isSafeName(const QString &name);
    // The names of an NLST answer, one a line (LF or CR LF), blank lines
    // skipped; throws past maxListedNames. The folder only names the error.
    static QStringList namesOf(const QByteArray &listing, const QString &remoteFolder);

private:
    QByteArray urlFor(const QString &remoteFolder, const QString &name) const;
    void prepare(const QByteArray &url);
    void prepareListing(const QString &remoteFolder, size_t (*write)(char *, size_t, size_t, void *), void *target);
    void perform(const QString &what);
    // Whether the last failure was the server's refusal of that one file.
    bool lastFailureWasTheFile() const;

    void *m_curl = nullptr;
    FtpAccount m_account;
    std::atomic_bool m_connected{false}; // read on the UI thread, written by the worker
    const std::atomic_bool *m_cancelled;
    long m_connectTimeoutS = connectTimeoutS;
    long m_idleTimeoutS = idleTimeoutS;
    long m_lowSpeedBytesPerSecond = 1;
    long m_lowSpeedS = 0; // 0: the idle time-out
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    DataConnection m_dataConnection = DataConnection::Active;
    int m_lastCode = 0;  // the last call's result
    QString m_lastReply; // the server's last reply line during the last call
};

} // namespace kadrel
