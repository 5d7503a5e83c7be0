#include "ftp_client.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace kadrel {

namespace {

CURL *handle(void *curl)
{
    return static_cast<CURL *>(curl);
}

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Listing {
    QByteArray bytes;
    bool tooLong = false;
    qsizetype maxBytes = FtpClient::maxListingBytes;
};

size_t collectListing(char *data, size_t size, size_t count, void *target)
{
    auto *listing = static_cast<Listing *>(target);
    const size_t bytes = size * count;
    if (listing->bytes.size() + qsizetype(bytes) > listing->maxBytes) {
        listing->tooLong = true;
        return 0; // ends the transfer with an error
    }
    listing->bytes.append(data, qsizetype(bytes));
    return bytes;
}

size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    const qint64 bytes = qint64(size * count);
    return static_cast<QSaveFile *>(target)->write(data, bytes) == bytes ? size_t(bytes) : 0;
}

size_t readFromFile(char *buffer, size_t size, size_t count, void *source)
{
    const qint64 got = static_cast<QFile *>(source)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

size_t readFromDevice(char *buffer, size_t size, size_t count, void *source)
{
    const qint64 got = static_cast<QIODevice *>(source)->read(buffer, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

int checkCancel(void *cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancelled && static_cast<const std::atomic_bool *>(cancelled)->load() ? 1 : 0;
}

// The path part of an FTP URL: each folder one CWD; a leading "/" makes the
// path absolute (libcurl's "%2F").
QByteArray urlPath(const QString &folder)
{
    QByteArray path;
    QString rest = folder;
    if (rest.startsWith(u'/')) {
        path = "/%2F";
        rest = rest.mid(1);
    } else {
        path = "/";
    }
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts))
        path += QUrl::toPercentEncoding(part) + '/';
    return path;
}

} // namespace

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
    const bool sameServer = account.host == m_account.host && account.port == m_account.port
                            && account.user == m_account.user && account.password == m_account.password;
    m_account = account;
    if (!sameServer)
        disconnect();
}

bool FtpClient::isSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 255)
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray FtpClient::urlFor(const QString &remoteFolder, const QString &name) const
{
    QString host = m_account.host.trimmed();
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']'; // an IPv6 address
    return "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(m_account.port)
           + urlPath(remoteFolder) + QUrl::toPercentEncoding(name);
}

void FtpClient::prepare(const QByteArray &url)
{
    if (!m_curl)
        m_curl = curl_easy_init();
    if (!m_curl)
        throw Error(QStringLiteral("FTP: the transfer library cannot start"));
    CURL *curl = handle(m_curl);
    curl_easy_reset(curl); // options only: the connection stays for reuse
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-"); // active mode
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutS);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, connectTimeoutS * 1000);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleTimeoutS);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, idleTimeoutS);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(m_cancelled));
    m_errorBuffer[0] = 0;
}

void FtpClient::perform(const QString &what)
{
    const CURLcode code = curl_easy_perform(handle(m_curl));
    if (code == CURLE_OK) {
        m_connected = true;
        return;
    }
    m_connected = false;
    const QString detail =
        m_errorBuffer[0] ? QString::fromLocal8Bit(m_errorBuffer) : QString::fromLatin1(curl_easy_strerror(code));
    throw Error(QStringLiteral("%1: %2").arg(what, detail));
}

QString FtpClient::connectAndPwd()
{
    prepare(urlFor(QString(), QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_NOBODY, 1L);
    perform(QStringLiteral("FTP %1").arg(m_account.host));
    char *entryPath = nullptr;
    curl_easy_getinfo(handle(m_curl), CURLINFO_FTP_ENTRY_PATH, &entryPath);
    return entryPath ? QString::fromUtf8(entryPath) : QString();
}

void FtpClient::changeFolder(const QString &remoteFolder)
{
    prepare(urlFor(remoteFolder, QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_NOBODY, 1L);
    perform(QStringLiteral("CWD %1").arg(remoteFolder));
}

QStringList FtpClient::nameList(const QString &remoteFolder)
{
    Listing listing;
    prepare(urlFor(remoteFolder, QString()));
    curl_easy_setopt(handle(m_curl), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEFUNCTION, collectListing);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEDATA, &listing);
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

QStringList FtpClient::namesOf(const QByteArray &listing, const QString &remoteFolder)
{
    QStringList names;
    for (const QByteArray &line : listing.split('\n')) {
        const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
        if (name.isEmpty())
            continue;
        if (names.size() >= maxListedNames)
            throw Error(QStringLiteral("NLST %1: more than %2 names").arg(remoteFolder).arg(maxListedNames));
        names.append(QString::fromUtf8(name));
    }
    return names;
}

void FtpClient::retrieve(const QString &remoteFolder, const QString &name, const QString &localPath)
{
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(localPath, file.errorString()));
    prepare(urlFor(remoteFolder, name));
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(handle(m_curl), CURLOPT_WRITEDATA, &file);
    try {
        perform(QStringLiteral("RETR %1").arg(name));
    } catch (const Error &) {
        file.cancelWriting();
        throw;
    }
    if (!textfile::commitToDisk(file))
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(localPath, file.errorString()));
}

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
    try {
        perform(QStringLiteral("RETR %1").arg(name));
    } catch (const Error &) {
        if (content.tooLong)
            throw Error(QStringLiteral("RETR %1: the file is longer than %2 bytes").arg(name).arg(maxBytes));
        throw;
    }
    return content.bytes;
}

void FtpClient::storeRenamed(QIODevice &source, qint64 size, const QString &remoteFolder, const QString &name)
{
    const QString temporary = temporaryNameOf(name);
    const QByteArray from = "RNFR " + temporary.toUtf8();
    const QByteArray to = "RNTO " + name.toUtf8();
    curl_slist *rename = curl_slist_append(nullptr, from.constData());
    rename = curl_slist_append(rename, to.constData());
    prepare(urlFor(remoteFolder, temporary));
    curl_easy_setopt(handle(m_curl), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle(m_curl), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(handle(m_curl), CURLOPT_READFUNCTION, readFromDevice);
    curl_easy_setopt(handle(m_curl), CURLOPT_READDATA, &source);
    curl_easy_setopt(handle(m_curl), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, rename); // run in remoteFolder, after the whole file
    try {
        perform(QStringLiteral("STOR %1").arg(name));
    } catch (const Error &) {
        curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(rename);
        throw;
    }
    curl_easy_setopt(handle(m_curl), CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(rename);
}

void FtpClient::disconnect()
{
    if (m_curl)
        curl_easy_cleanup(handle(m_curl)); // sends QUIT on an open connection
    m_curl = nullptr;
    m_connected = false;
}

} // namespace kadrel
