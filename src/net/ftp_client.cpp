/*
 * Moves files and folder listings over FTP with one libcurl handle that is kept between calls, so
 * that its connection can be used again. An operation calls prepare(), which resets the options,
 * then sets its own, then calls perform(), which throws an Error on failure. The callbacks in the
 * unnamed namespace carry the data, cap its size and keep the server's last reply. After a failure
 * m_lastCode and that reply tell whether only one file or folder was refused, in which case
 * m_connected is set back to true.
 */
#include "ftp_client.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace kadrel {

namespace {

CURL *handle(void *curl)
{
    return static_cast<CURL *>(curl);
}

// Clients may be constructed on several threads; call_once lets one of them initialise libcurl
// while the others wait until it is done.
void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects a transfer in memory up to maxBytes. Listings use the default limit; retrieveBytes()
// sets its own.
struct Listing {
    QByteArray bytes;
    bool tooLong = false;
    qsizetype maxBytes = FtpClient::maxListingBytes;
};

size_t collectListing(char *data, size_t size, size_t count, void *target)
{
    auto *listing = static_cast<Listing *>(target);
    const size_t bytes = size * count;
    // With a limit of 100 bytes and 90 held, a chunk of 20 is refused whole. libcurl reports this
    // only as a write error, so tooLong tells the caller the real reason.
    if (listing->bytes.size() + qsizetype(bytes) > listing->maxBytes) {
        listing->tooLong = true;
        return 0; // ends the transfer with an error
    }
    listing->bytes.append(data, qsizetype(bytes));
    return bytes;
}

// The names of an NLST answer as its bytes arrive: one a line (LF or CR LF),
// blank lines skipped. A line longer than maxLineBytes ends the listing.
class NameLines {
public:
    using Take = std::function<bool(const QString &name)>; // false: the listing ends
    // maxLineBytes bounds what is held of an unfinished line, so a server that sends no line feed
    // cannot make m_line grow without end.
    NameLines(Take take, qsizetype maxLineBytes) : m_take(std::move(take)), m_maxLineBytes(maxLineBytes) {}

    // False when the listing is to end here.
    bool feed(const char *data, qsizetype size)
    {
        // Chunks end anywhere: "a.csv\r\nb.c" followed by "sv\n" gives "a.csv" from the first
        // chunk, keeps "b.c" in m_line and gives "b.csv" from the second.
        while (size > 0) {
            const auto *end = static_cast<const char *>(std::memchr(data, '\n', size_t(size)));
            const qsizetype part = end ? end - data : size;
            // The limit counts what earlier chunks left in m_line as well, and a CR at the line's
            // end, but not the LF.
            if (m_line.size() + part > m_maxLineBytes) {
                m_tooLong = true;
                return false;
            }
            m_line.append(data, part);
            if (!end)
                return true;
            data += part + 1;
            size -= part + 1;
            if (!takeLine())
                return false;
        }
        return true;
    }
    // Call it once after the last feed(). With nothing left in m_line it returns true without
    // calling m_take.
    bool finish() { return takeLine(); } // the last line, when no LF ends it
    bool tooLong() const { return m_tooLong; }

private:
    bool takeLine()
    {
        // Empties m_line and takes its content in one step, so the next line starts clean whatever
        // m_take answers.
        QByteArray line = std::exchange(m_line, {});
        if (line.endsWith('\r'))
            line.chop(1);
        return line.isEmpty() || m_take(QString::fromUtf8(line));
    }

    Take m_take;
    qsizetype m_maxLineBytes;
    QByteArray m_line;
    bool m_tooLong = false;
};

// Returning 0 for a chunk that has bytes makes libcurl end the transfer with a write error;
// tooLong() then tells whether the line length was the reason.
size_t feedNames(char *data, size_t size, size_t count, void *target)
{
    const size_t bytes = size * count;
    return static_cast<NameLines *>(target)->feed(data, qsizetype(bytes)) ? bytes : 0;
}

// A file being received within its limit.
struct CappedFile {
    textfile::FileWriter *file;
    qint64 allowed;
    qint64 received = 0;
    bool exceeded = false;
};

size_t writeCapped(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<CappedFile *>(target);
    const qint64 bytes = qint64(size * count);
    // Counted before writing, so no byte past the limit reaches the file: with 1000 allowed and
    // 900 received, a chunk of 200 is dropped whole.
    sink->received += bytes;
    if (sink->received > sink->allowed) {
        sink->exceeded = true;
        return 0; // ends the transfer with an error
    }
    // A failed disk write returns 0 as well but leaves exceeded false, which lets retrieve() tell
    // it from a file that is too large.
    return sink->file->write(data, bytes) ? size_t(bytes) : 0;
}

// The server's reply lines: the last one is kept, as printable text.
size_t keepReply(char *data, size_t size, size_t count, void *target)
{
    const size_t bytes = size * count;
    // libcurl passes the line without a closing zero byte, so its length is needed. At most 512
    // bytes are decoded and 200 characters kept, which bounds what a server can put into an error
    // text.
    QString line = QString::fromUtf8(data, qsizetype(std::min<size_t>(bytes, 512))).trimmed();
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    // A blank line does not replace the last real reply, which perform() adds to its message.
    if (!line.isEmpty())
        *static_cast<QString *>(target) = line.left(200);
    // The full count goes back even when the line was cut or skipped; a smaller one would fail the
    // transfer.
    return bytes;
}

// A read of 0 bytes tells libcurl that the upload is complete, so a read error (-1) must abort
// instead, or a shortened file would pass as whole.
size_t readFromFile(char *buffer, size_t size, size_t count, void *source)
{
    const qint64 got = static_cast<QFile *>(source)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// Like readFromFile(), but for the QIODevice that storeRenamed() passes. A void pointer carries no
// type, so each callback must get exactly the pointer type it casts back to.
size_t readFromDevice(char *buffer, size_t size, size_t count, void *source)
{
    const qint64 got = static_cast<QIODevice *>(source)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// libcurl calls this again and again during a transfer, and a result other than 0 aborts it. A
// null flag means that the client cannot be cancelled.
int checkCancel(void *cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancelled && static_cast<const std::atomic_bool *>(cancelled)->load() ? 1 : 0;
}

// The path part of an FTP URL: each folder one CWD; a leading "/" makes the
// path absolute (libcurl's "%2F").
QByteArray urlPath(const QString &folder)
{
    // "data/x y" gives "/data/x%20y/", "/data" gives "/%2Fdata/" and an empty folder gives "/".
    // The slash at the end makes libcurl treat the URL as a folder when no file name follows.
    QByteArray path;
    QString rest = folder;
    if (rest.startsWith(u'/')) {
        path = "/%2F";
        rest = rest.mid(1);
    } else {
        path = "/";
    }
    // Each part is encoded by itself, so a "?", "#" or "%" in a folder name stays part of the name
    // while the slashes still separate folders. Doubled slashes count as one.
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + '/';
    return path;
}

} // namespace

// The flag is kept as a pointer and read during transfers, so it must outlive the client. The curl
// handle is made later, by the first prepare().
FtpClient::FtpClient(const std::atomic_bool *cancelled) : m_cancelled(cancelled)
{
    initialiseLibrary();
}

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::setAccount(const FtpAccount &account)
{
    // The passive setting is not compared: it changes how data connections are opened, not the
    // login, so the open connection can stay.
    const bool sameServer = account.host == m_account.host && account.port == m_account.port
                            && account.user == m_account.user && account.password == m_account.password;
    m_account = account;
    // Every call puts the mode back to the account's, also after a setDataConnection() for the
    // same server.
    m_dataConnection = account.passive ? DataConnection::Passive : DataConnection::Active;
    if (!sameServer)
        disconnect();
}

bool FtpClient::isSafeName(const QString &name)
{
    // The limit is on UTF-8 bytes, not characters: 200 Cyrillic letters take 400 bytes and are
    // refused.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 255)
        return false;
    // A slash would lead into another folder, and a CR or LF would end the FTP command that holds
    // the name.
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray FtpClient::urlFor(const QString &remoteFolder, const QString &name) const
{
    QString host = m_account.host.trimmed();
    // The host "::1" becomes "[::1]", as its colons could not be told from the one before the
    // port. The encoding below leaves brackets and colons as they are.
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']'; // an IPv6 address
    // An empty name leaves a URL that ends in "/", which is how listings and folder changes are
    // asked for. User and password are not part of it; prepare() passes them as options.
    return "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(m_account.port)
           + urlPath(remoteFolder) + QUrl::toPercentEncoding(name);
}

// Has to run before an operation sets its own options, because the reset clears them. That same
// reset keeps an upload's or a listing's options from reaching the next transfer.
void FtpClient::prepare(const QByteArray &url)
{
    if (!m_curl)
        m_curl = curl_easy_init();
    if (!m_curl)
        throw Error(QStringLiteral("FTP: the transfer library cannot start"));
    CURL *curl = handle(m_curl);
    curl_easy_reset(curl); // options only: the connection stays for reuse
    // libcurl copies string options, so the temporary byte arrays here and below need not outlive
    // the call.
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    // "-" lets libcurl use the address of the control connection for the active mode. Without this
    // option it works passively, so passive needs no line of its own.
    if (m_dataConnection == DataConnection::Active)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_connectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, m_connectTimeoutS * 1000);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_idleTimeoutS);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_lowSpeedBytesPerSecond);
    // Without a time of its own, the low speed limit uses the idle timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_lowSpeedS > 0 ? m_lowSpeedS : m_idleTimeoutS);
    // An expired deadline has 0 ms left, and libcurl reads 0 as no limit at all; the 1 ms keeps it
    // a limit.
    if (!m_deadline.isForever()) // a deadline passed already fails the call at once
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, m_deadline.remainingTime())));
    // Keeps libcurl from using signals for its timeouts, which is not usable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Despite its purpose of showing progress this must be 0, as libcurl does not call checkCancel
    // otherwise.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(m_cancelled));
    // No error buffer: libcurl fills it with the first message of a call,
    // which need not be the one that ended it. The result code and the
    // server's last reply name what happened.
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_lastReply);
    // Emptied for each transfer, so an error that comes before any reply does not quote the reply
    // of an earlier one.
    m_lastReply.clear();
}

void FtpClient::setTimeouts(long connectS, long idleS)
{
    m_connectTimeoutS = connectS;
    m_idleTimeoutS = idleS;
}

// Like setTimeouts(), this only stores values that the next prepare() hands to libcurl; a running
// transfer keeps its own.
void FtpClient::setLowSpeedLimit(long bytesPerSecond, long seconds)
{
    m_lowSpeedBytesPerSecond = bytesPerSecond;
    m_lowSpeedS = seconds;
}

// Looks at the last perform() and the last reply, so it must be asked before another transfer
// starts on this client. Other replies to RETR, such as 425 for a data connection that cannot be
// opened, count as trouble with the connection.
bool FtpClient::lastFailureWasTheFile() const
{
    if (m_lastCode == CURLE_REMOTE_FILE_NOT_FOUND)
        return true;
    long reply = 0;
    curl_easy_getinfo(handle(m_curl), CURLINFO_RESPONSE_CODE, &reply);
    // 450: unavailable, 550: no such file or not a file, 553: name not allowed.
    return m_lastCode == CURLE_FTP_COULDNT_RETR_FILE && (reply == 450 || reply == 550 || reply == 553);
}

void FtpClient::perform(const QString &what)
{
    const CURLcode code = curl_easy_perform(handle(m_curl));
    m_lastCode = code;
    if (code == CURLE_OK) {
        m_connected = true;
        return;
    }
    // Any failure counts as a lost connection at first. Callers that find only a file or folder
    // refused set the flag back to true.
    m_connected = false;
    QString text = QStringLiteral("%1: %2").arg(what, QString::fromLatin1(curl_easy_strerror(code)));
    // fleet::causeOf() cuts the message at this separator, so a change here has to be made there
    // too.
    if (!m_lastReply.isEmpty())
        text += QStringLiteral("; server: ") + m_lastReply;
    throw Error(text);
}

// An empty folder and NOBODY make libcurl log in without moving data. The path returned is the one
// the server named at login, or empty when it gave none.
QString FtpClient::connectAndPwd()
{
    prepare(urlFor(QString(), QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_NOBODY, 1L);
    perform(QStringLiteral("FTP %1").arg(m_account.host));
    char *entryPath = nullptr;
    // The string belongs to the curl handle, so it is copied into a QString before the handle is
    // used again.
    curl_easy_getinfo(handle(m_curl), CURLINFO_FTP_ENTRY_PATH, &entryPath);
    return entryPath ? QString::fromUtf8(entryPath) : QString();
}

// The URL ends in "/" and NOBODY leaves out the listing, so only the folder changes are tried; a
// folder that cannot be entered makes perform() throw.
void FtpClient::changeFolder(const QString &remoteFolder)
{
    prepare(urlFor(remoteFolder, QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_NOBODY, 1L);
    perform(QStringLiteral("CWD %1").arg(remoteFolder));
}

// target is kept as a bare pointer and must live until perform() has returned. DIRLISTONLY asks
// for plain names (NLST) in place of the server's long listing format.
void FtpClient::prepareListing(const QString &remoteFolder, size_t (*write)(char *, size_t, size_t, void *),
                               void *target)
{
    prepare(urlFor(remoteFolder, QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEDATA, target);
}

// Holds the whole answer in memory before splitting it, so it is bounded by maxListingBytes and,
// in namesOf(), by maxListedNames.
QStringList FtpClient::nameList(const QString &remoteFolder)
{
    Listing listing;
    prepareListing(remoteFolder, collectListing, &listing);
    try {
        perform(QStringLiteral("NLST %1").arg(remoteFolder));
    } catch (const Error &) {
        if (listing.tooLong)
            throw Error(
                QStringLiteral("NLST %1: the listing is longer than %2 bytes").arg(remoteFolder).arg(maxListingBytes));
        throw;
    }
    return namesOf(listing.bytes, remoteFolder);
}

// Filters names while they arrive, so memory goes only to the kept ones and to one unfinished
// line. That allows listings longer than the other overload accepts.
QStringList FtpClient::nameList(const QString &remoteFolder, const std::function<bool(const QString &)> &keep)
{
    QStringList kept;
    NameLines lines(
        [&](const QString &name) {
            if (keep(name))
                kept.append(name);
            return true;
        },
        maxNameLineBytes);
    prepareListing(remoteFolder, feedNames, &lines);
    try {
        perform(QStringLiteral("NLST %1").arg(remoteFolder));
    } catch (const Error &e) {
        if (lines.tooLong())
            throw Error(QStringLiteral("NLST %1: a line of the listing is longer than %2 bytes")
                            .arg(remoteFolder)
                            .arg(maxNameLineBytes));
        // Access denied is libcurl's code for a refused CWD. The line length is checked before
        // this, since such an end is this side's own doing.
        if (m_lastCode == CURLE_REMOTE_ACCESS_DENIED || lastFailureWasTheFile()) {
            m_connected = true; // CWD or NLST refused: that folder only
            throw FtpFileError(FtpFileError::Reason::NotAFile, e.text());
        }
        throw;
    }
    // Runs only after a complete transfer, so a name cut off by a lost connection is not taken for
    // a real one.
    lines.finish();
    return kept;
}

QStringList FtpClient::namesOf(const QByteArray &listing, const QString &remoteFolder)
{
    QStringList names;
    NameLines lines(
        [&](const QString &name) {
            // A listing of exactly maxListedNames names passes; only one more name ends it.
            if (names.size() >= maxListedNames)
                return false;
            names.append(name);
            return true;
        },
        listing.size());
    // No line can be longer than the listing itself, so the line limit passed above cannot be
    // reached and a false result here means too many names.
    if (!lines.feed(listing.constData(), listing.size()) || !lines.finish())
        throw Error(QStringLiteral("NLST %1: more than %2 names").arg(remoteFolder).arg(maxListedNames));
    return names;
}

void FtpClient::retrieve(const QString &remoteFolder, const QString &name, const QString &localPath)
{
    retrieve(remoteFolder, name, localPath, RetrieveLimits{});
}

void FtpClient::retrieve(const QString &remoteFolder, const QString &name, const QString &localPath,
                         const RetrieveLimits &limits)
{
    const QString what = QStringLiteral("RETR %1").arg(name);
    // A link another user planted in the local folder is not written through.
    textfile::FileWriter file(localPath);
    // The room on the disk for the new copy: the old one stays until it has arrived.
    const qint64 available = QStorageInfo(QFileInfo(localPath).absolutePath()).bytesAvailable();
    // With 500 MB free and 100 MB to keep, the room is 400 MB. A negative value means that the
    // free space is unknown, and then it sets no limit.
    const qint64 room = available < 0 ? std::numeric_limits<qint64>::max() : available - limits.keepFreeBytes;
    const auto noSpace = [&](qint64 size) {
        file.cancel();
        const QString ofSize = size > 0 ? QStringLiteral(" of %1 bytes").arg(size) : QString();
        return FtpFileError(FtpFileError::Reason::NoSpace,
                            QStringLiteral("%1: no room for the file%2 in \"%3\": %4 bytes free, %5 kept free; the "
                                           "local file stays as it was")
                                .arg(what, ofSize, QFileInfo(localPath).absolutePath())
                                .arg(available)
                                .arg(limits.keepFreeBytes));
    };
    // This must be caught before the transfer: libcurl takes a maximum file size of 0 as no limit.
    if (room <= 0)
        throw noSpace(0);
    // With room for 400 MB, a cap of 50 MB binds and one of 1000 MB does not. The choice also
    // decides between the errors TooLarge and NoSpace. A maxBytes of 0 means no cap.
    const bool capBinds = limits.maxBytes > 0 && limits.maxBytes <= room;
    CappedFile sink{&file, capBinds ? limits.maxBytes : room};
    prepare(urlFor(remoteFolder, name));
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEFUNCTION, writeCapped);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEDATA, &sink);
    // Stops a file known to be too large before its data flows. For a server that does not name
    // the size, writeCapped() enforces the same limit.
    curl_easy_setopt(handle(m_curl), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.allowed)); // from SIZE
    try {
        perform(what);
    } catch (const Error &e) {
        file.cancel();
        if (m_lastCode == CURLE_FILESIZE_EXCEEDED || sink.exceeded) {
            curl_off_t named = -1;
            curl_easy_getinfo(handle(m_curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &named);
            // The size is named in the message only when the server gave one above the limit; 0
            // leaves it out.
            const qint64 size = named > sink.allowed ? qint64(named) : 0;
            if (!capBinds)
                throw noSpace(size);
            throw FtpFileError(FtpFileError::Reason::TooLarge,
                               QStringLiteral("%1: the file%2 is larger than %3 bytes, the most a file of its kind may "
                                              "have; the local file stays as it was")
                                   .arg(what, size > 0 ? QStringLiteral(" of %1 bytes").arg(size) : QString())
                                   .arg(limits.maxBytes));
        }
        if (lastFailureWasTheFile()) {
            m_connected = true; // the server refused that one name; the connection stays
            throw FtpFileError(FtpFileError::Reason::NotAFile, e.text());
        }
        throw;
    }
    // Reached only after a complete transfer; until then the old local file is untouched.
    file.commit();
}

// Writes straight to remoteName and creates no folders, so others can see a part of the file while
// it goes up; storeRenamed() avoids both.
void FtpClient::store(const QString &localPath, const QString &remoteFolder, const QString &remoteName)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(localPath, file.errorString()));
    prepare(urlFor(remoteFolder, remoteName));
    curl_easy_setopt(handle(m_curl), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle(m_curl), CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(handle(m_curl), CURLOPT_READDATA, &file);
    curl_easy_setopt(handle(m_curl), CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    perform(QStringLiteral("STOR %1").arg(remoteName));
}

QByteArray FtpClient::retrieveBytes(const QString &remoteFolder, const QString &name, qsizetype maxBytes)
{
    Listing content;
    content.maxBytes = maxBytes;
    prepare(urlFor(remoteFolder, name));
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEFUNCTION, collectListing);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEDATA, &content);
    curl_easy_setopt(handle(m_curl), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes)); // from SIZE
    try {
        perform(QStringLiteral("RETR %1").arg(name));
    } catch (const Error &e) {
        // Both signs are needed: the code is set when the server names the size beforehand,
        // tooLong when the limit shows only as the data arrives.
        if (content.tooLong || m_lastCode == CURLE_FILESIZE_EXCEEDED)
            throw FtpFileError(FtpFileError::Reason::TooLarge,
                               QStringLiteral("RETR %1: the file is longer than %2 bytes").arg(name).arg(maxBytes));
        if (lastFailureWasTheFile()) {
            m_connected = true; // the server refused that one name; the connection stays
            throw FtpFileError(FtpFileError::Reason::NotAFile, e.text());
        }
        throw;
    }
    return content.bytes;
}

// Nothing means that the server refused the file or its folder. A file over maxBytes still throws:
// its code matches neither test below, so the FtpFileError from retrieveBytes() passes through.
std::optional<QByteArray> FtpClient::retrieveBytesIfThere(const QString &remoteFolder, const QString &name,
                                                          qsizetype maxBytes)
{
    try {
        return retrieveBytes(remoteFolder, name, maxBytes);
    } catch (const Error &) {
        // CWD refused: the folder is not there (or not to be read) either.
        if (!lastFailureWasTheFile() && m_lastCode != CURLE_REMOTE_ACCESS_DENIED)
            throw;
        m_connected = true; // the server refused that one name; the connection stays
        return std::nullopt;
    }
}

// Uploads under a temporary name and renames after it, so readers do not meet a half-written file
// under name. source must be open and stand at the first of exactly size bytes.
void FtpClient::storeRenamed(QIODevice &source, qint64 size, const QString &remoteFolder, const QString &name)
{
    const QString temporary = temporaryNameOf(name);
    const QByteArray from = "RNFR " + temporary.toUtf8();
    const QByteArray to = "RNTO " + name.toUtf8();
    // curl_slist_append() copies the text, so the list does not depend on from and to.
    curl_slist *rename = curl_slist_append(nullptr, from.constData());
    rename = curl_slist_append(rename, to.constData());
    prepare(urlFor(remoteFolder, temporary));
    curl_easy_setopt(handle(m_curl), CURLOPT_UPLOAD, 1L);
    // Makes the missing folders of the path. The retry variant tries to enter a folder again after
    // a failed MKD, which helps when another client has just created it.
    curl_easy_setopt(handle(m_curl), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(handle(m_curl), CURLOPT_READFUNCTION, readFromDevice);
    curl_easy_setopt(handle(m_curl), CURLOPT_READDATA, &source);
    curl_easy_setopt(handle(m_curl), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, rename); // run in remoteFolder, after the whole file
    try {
        perform(QStringLiteral("STOR %1").arg(name));
    } catch (const Error &) {
        // libcurl keeps only a pointer to the list, and the handle lives on after this call. The
        // option is cleared before the list is freed, so the handle never points to freed memory.
        curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(rename);
        throw;
    }
    curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(rename);
}

// Can be called again without effect. The account and timeouts stay, and the next prepare() makes
// a new handle, so the client remains usable.
void FtpClient::disconnect()
{
    if (m_curl)
        curl_easy_cleanup(handle(m_curl)); // sends QUIT on an open connection
    m_curl = nullptr;
    m_connected = false;
}

} // namespace kadrel
