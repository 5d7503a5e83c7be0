#pragma once

// The one way the system speaks to the operator. Messages never block the
// event loop (an unattended screen must never wait for a click); every text
// also goes to the log. Questions answer through a callback.

#include <QString>

#include <functional>
#include <vector>

namespace kadrel {

enum class Answer { Yes, No }; // Yes: the button that agrees (Yes or OK)
enum class Buttons { YesNo, OkCancel };

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void message(const QString &text) = 0; // the fixed messages
    virtual void error(const QString &text) = 0;   // the general error handler
    // An error of a failure that repeats with a changing text (a file named
    // by the minute): one source keeps one message open, its text updated.
    virtual void errorFrom(const QString &source, const QString &text)
    {
        (void)source;
        error(text);
    }
    // A question; onAnswer runs on the UI thread when answered.
    virtual void ask(const QString &title, const QString &text, Buttons buttons,
                     std::function<void(Answer)> onAnswer) = 0;
};

// Keeps every text; answers questions with a preset answer. For tests and for
// kadrelctl, which has nobody to ask.
class RecordingNotifier : public Notifier {
public:
    void message(const QString &text) override { messages.push_back(text); }
    void error(const QString &text) override { errors.push_back(text); }
    void ask(const QString &title, const QString &text, Buttons buttons, std::function<void(Answer)> onAnswer) override
    {
        questions.push_back(title + QStringLiteral(": ") + text);
        questionButtons.push_back(buttons);
        if (onAnswer)
            onAnswer(answer);
    }
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::vector<QString> questions;
    std::vector<Buttons> questionButtons;
    Answer answer = Answer::Yes;
};

} // namespace kadrel
