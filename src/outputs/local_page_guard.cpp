#include "local_page_guard.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace kadrel {

Q_DECLARE_LOGGING_CATEGORY(webLog)

bool LocalPageGuard::mayRead(const QUrl &pageUrl, const QUrl &fileUrl)
{
    if (!pageUrl.isLocalFile())
        return false;
    // Both paths are canonical, so a link inside the folder counts as its target; a missing file
    // gives an empty path and is refused.
    const QString folder = QFileInfo(QFileInfo(pageUrl.toLocalFile()).canonicalFilePath()).path();
    const QString file = QFileInfo(fileUrl.toLocalFile()).canonicalFilePath();
    // The closing slash keeps /a/show from matching /a/show2/x.png; the root folder already ends
    // in one.
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

void LocalPageGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Called on the engine's own thread: it reads nothing but the request.
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile() || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (mayRead(info.firstPartyUrl(), url))
        return;
    qCWarning(webLog).noquote() << "a page may read only the files of its own folder:"
                                << info.firstPartyUrl().toString() << "asked for" << url.toString();
    info.block(true);
}

} // namespace kadrel
