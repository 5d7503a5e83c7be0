#pragma once

#include "common/notifier.h"

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

namespace kadrel {

// Shows each text in a message box that does not block the event loop, shows
// an identical text only once while it is open, and logs every text.
class WindowNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    explicit WindowNotifier(QObject *parent = nullptr);
    void setParentWindow(QWidget *window) { m_parentWindow = window; }

    void message(const QString &text) override;
    void error(const QString &text) override;
    void ask(const QString &title, const QString &text, std::function<void(Answer)> onAnswer) override;

    int openCount() const { return int(m_open.size()); }

private:
    void show(const QString &text, bool isError);
    QWidget *m_parentWindow = nullptr;
    QSet<QString> m_open;
};

} // namespace kadrel
