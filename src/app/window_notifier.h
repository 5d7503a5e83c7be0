#pragma once

#include "common/notifier.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QMessageBox;
class QWidget;

namespace kadrel {

// Shows each text in a message box that does not block the event loop and
// logs every text. One box per source of failure (the text itself, or the
// source errorFrom names): a repeat updates the open box's text and its
// repeat count instead of opening another. At most maxOpen boxes are open,
// stacked one below the other (the oldest on top), so none hides another's
// text; past maxOpen the oldest box gives way to the newest.
class WindowNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr int maxOpen = 5;
    static constexpr int gapPx = 8; // between two stacked boxes

    explicit WindowNotifier(QObject *parent = nullptr);
    void setParentWindow(QWidget *window) { m_parentWindow = window; }

    void message(const QString &text) override;
    void error(const QString &text) override;
    void errorFrom(const QString &source, const QString &text) override;
    void ask(const QString &title, const QString &text, Buttons buttons, std::function<void(Answer)> onAnswer) override;

    int openCount() const;
    // "Повторов: N" under a text shown N more times while its box was open.
    static QString repeatsText(int repeats);

private:
    enum class Kind { Message, Error };
    struct Open {
        QString source;
        QPointer<QMessageBox> box;
        int repeats = 0;
    };
    void show(const QString &source, const QString &text, Kind kind);
    void arrange(); // the open boxes in a column, centred over the parent window or the screen

    QWidget *m_parentWindow = nullptr;
    std::vector<Open> m_open; // oldest first
};

} // namespace kadrel
