/*
 * Shows notices and questions as modeless message boxes and logs their text first. The three
 * notice methods feed one path, which either refreshes the open box with the same source or adds a
 * new one, then restacks the column. Closing a box removes its entry and restacks the rest, so the
 * list follows what is on screen. Questions stay outside that list: they are neither merged,
 * counted nor moved.
 */
#include "window_notifier.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>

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

void WindowNotifier::arrange()
{
    // An entry's pointer turns null if its box was destroyed without reporting finished, for
    // instance along with its parent window; purging first makes the dereferences below valid.
    std::erase_if(m_open, [](const Open &o) { return !o.box; });
    if (m_open.empty())
        return;
    QRect area;
    if (m_parentWindow && m_parentWindow->isVisible())
        area = m_parentWindow->frameGeometry();
    else if (const QScreen *screen = m_open.front().box->screen())
        area = screen->availableGeometry();
    // With an area 1080 high starting at 0, the first box sits at 135; if its frame is 150 high,
    // the next goes to 293.
    int top = area.top() + area.height() / 8;
    for (const Open &open : m_open) {
        QMessageBox *box = open.box;
        box->adjustSize();
        const QRect frame = box->frameGeometry();
        box->move(area.center().x() - frame.width() / 2, top);
        top += frame.height() + gapPx;
    }
}

void WindowNotifier::show(const QString &source, const QString &text, Kind kind)
{
    auto same = std::find_if(m_open.begin(), m_open.end(), [&](const Open &o) { return o.source == source; });
    if (same != m_open.end() && same->box) {
        // The kind is not compared: an error whose source matches an open message keeps that box's
        // icon. The second showing counts as repeat 1.
        same->repeats += 1;
        same->box->setText(text);
        same->box->setInformativeText(repeatsText(same->repeats));
        arrange(); // the box grew by the count's line
        return;
    }
    if (int(m_open.size()) >= maxOpen) {
        // The oldest text is in the log; its box makes room.
        QPointer<QMessageBox> oldest = m_open.front().box;
        // Dropped and disconnected before closing, because close() raises finished, whose handler
        // would restack the boxes in the middle of this call.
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
    m_open.push_back({source, box, 0});
    connect(box, &QMessageBox::finished, this, [this, box] {
        std::erase_if(m_open, [box](const Open &o) { return o.box == box; });
        arrange();
    });
    box->show();
    arrange();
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
        // Dismissing the box with Escape counts as a refusal, since only the agreeing button gives
        // Yes.
        if (onAnswer)
            onAnswer(box->clickedButton() == box->button(agree) ? Answer::Yes : Answer::No);
    });
    box->show();
}

} // namespace kadrel
