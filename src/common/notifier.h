#pragma once

// The one way the system speaks to the operator. Messages never block the
// event loop (an unattended screen must never wait for a click); every text
// also goes to the log. Questions answer through a callback.

#include <QString>

#include <functional>
#include <vector>

namespace kadrel {

enum class Answer { Yes, No };

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void message(const QString &text) = 0; // the fixed messages
    virtual void error(const QString &text) = 0;   // the general error handler
    // A Yes/No (or OK/Cancel) question; onAnswer runs on the UI thread when answered.
    virtual void ask(const QString &title, const QString &text, std::function<void(Answer)> onAnswer) = 0;
};

// Keeps every text; answers questions with a preset answer. For tests and for
// kadrelctl, which has nobody to ask.
class RecordingNotifier : public Notifier {
public:
    void message(const QString &text) override { messages.push_back(text); }
    void error(const QString &text) override { errors.push_back(text); }
    void ask(const QString &title, const QString &text, std::function<void(Answer)> onAnswer) override
    {
        questions.push_back(title + QStringLiteral(": ") + text);
        if (onAnswer)
            onAnswer(answer);
    }
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::vector<QString> questions;
    Answer answer = Answer::Yes;
};

} // namespace kadrel
