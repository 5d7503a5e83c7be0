#pragma once

// What a page shown from the disk (file://) may read: the files of its own
// folder and below it, after symbolic links are followed. A request of such a
// page for any other file, and a request of a page from anywhere else for a
// file, is blocked and logged. The page the program itself is told to show
// loads wherever it lies.

#include <QWebEngineUrlRequestInterceptor>

namespace kadrel {

class LocalPageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Whether a page at pageUrl may read the file at fileUrl.
    static bool mayRead(const QUrl &pageUrl, const QUrl &fileUrl);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

} // namespace kadrel
