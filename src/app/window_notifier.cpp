#include "window_notifier.h"

#include <QLoggingCategory>
#include <QMessageBox>

#include <algorithm>

namespace kadrel {

Q_LOGGING_CATEGORY(operatorLog, "kadrel.operator")

WindowNotifier::WindowNotifier(QObject *parent) : QObject(parent) {}

void WindowNotifier::message(const QString &text)
{
    qCInfo(operatorLog).noquote() << text;
    show(text, text, Kind::Message);
}

void WindowNotifier::error(const QString &text)
{
    qCWarning(operatorLog).noquote() << text;
    show(text, text, Kind::Error);
}

void WindowNotifier::errorFrom(const QString &source, const QString &text)
{
    qCWarning(operatorLog).noquote() << text;
    show(source, text, Kind::Error);
}

int WindowNotifier::openCount() const
{
    return int(m_open.size());
}

QString WindowNotifier::repeatsText(int repeats)
{
    return QStringLiteral("Повторов: %1").arg(repeats);
}

int WindowNotifier::freeSlot() const
{
    for (int slot = 0;; ++slot)
        if (std::none_of(m_open.begin(), m_open.end(), [slot](const Open &o) { return o.slot == slot; }))
            return slot;
}

void WindowNotifier::show(const QString &source, const QString &text, Kind kind)
{
    auto same = std::find_if(m_open.begin(), m_open.end(), [&](const Open &o) { return o.source == source; });
    if (same != m_open.end() && same->box) {
        same->repeats += 1;
        same->box->setText(text);
        same->box->setInformativeText(repeatsText(same->repeats));
        return;
    }
    if (int(m_open.size()) >= maxOpen) {
        // The oldest text is in the log; its box makes room.
        QPointer<QMessageBox> oldest = m_open.front().box;
        m_open.erase(m_open.begin());
        if (oldest) {
            oldest->disconnect(this);
            oldest->close();
        }
    }
    auto *box = new QMessageBox(kind == Kind::Error ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("Kadrel"), text, QMessageBox::Ok, m_parentWindow);
    box->setObjectName(QStringLiteral("notice"));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const int slot = freeSlot();
    m_open.push_back({source, box, slot, 0});
    connect(box, &QMessageBox::finished, this, [this, box] {
        std::erase_if(m_open, [box](const Open &o) { return o.box == box || !o.box; });
    });
    box->show();
    // Shown where Qt places a lone box, then moved aside by its slot.
    box->move(box->pos() + QPoint(slot * offsetPx, slot * offsetPx));
}

void WindowNotifier::ask(const QString &title, const QString &text, Buttons buttons,
                         std::function<void(Answer)> onAnswer)
{
    qCInfo(operatorLog).noquote() << title << ":" << text;
    const QMessageBox::StandardButton agree = buttons == Buttons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton refuse = buttons == Buttons::OkCancel ? QMessageBox::Cancel : QMessageBox::No;
    auto *box = new QMessageBox(QMessageBox::Question, title, text, agree | refuse, m_parentWindow);
    box->setObjectName(QStringLiteral("question"));
    box->setDefaultButton(agree);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, agree, onAnswer = std::move(onAnswer)](int) {
        if (onAnswer)
            onAnswer(box->clickedButton() == box->button(agree) ? Answer::Yes : Answer::No);
    });
    box->show();
}

} // namespace kadrel
