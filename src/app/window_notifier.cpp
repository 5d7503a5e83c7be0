#include "window_notifier.h"

#include <QLoggingCategory>
#include <QMessageBox>

namespace kadrel {

Q_LOGGING_CATEGORY(operatorLog, "kadrel.operator")

WindowNotifier::WindowNotifier(QObject *parent) : QObject(parent) {}

void WindowNotifier::message(const QString &text)
{
    qCInfo(operatorLog).noquote() << text;
    show(text, false);
}

void WindowNotifier::error(const QString &text)
{
    qCWarning(operatorLog).noquote() << text;
    show(text, true);
}

void WindowNotifier::show(const QString &text, bool isError)
{
    if (m_open.contains(text))
        return;
    m_open.insert(text);
    auto *box = new QMessageBox(isError ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Kadrel"),
                                text, QMessageBox::Ok, m_parentWindow);
    box->setObjectName(QStringLiteral("notice"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, text] { m_open.remove(text); });
    box->show();
}

void WindowNotifier::ask(const QString &title, const QString &text, std::function<void(Answer)> onAnswer)
{
    qCInfo(operatorLog).noquote() << title << ":" << text;
    auto *box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, m_parentWindow);
    box->setObjectName(QStringLiteral("question"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, onAnswer = std::move(onAnswer)](int) {
        if (onAnswer)
            onAnswer(box->clickedButton() == box->button(QMessageBox::Yes) ? Answer::Yes : Answer::No);
    });
    box->show();
}

} // namespace kadrel
