#pragma once

// A page of the program's browsers: what its scripts write to the console
// comes to the program as a signal instead of going to standard error.

#include <QWebEnginePage>

namespace kadrel {

class HostedPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

signals:
    void consoleMessage(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString &text);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &text, int line,
                                  const QString &source) override;
};

} // namespace kadrel
