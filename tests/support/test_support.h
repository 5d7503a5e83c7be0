#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <ostream>

class QWidget;

// Texts in test failures as text, not as a list of UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kadrel::test {

// "DD.MM.YYYY hh:mm:ss[.zzz]" in local time.
QDateTime at(const QString &text);

// UTF-8 literals as a list of lines.
QStringList lines(std::initializer_list<const char *> items);

// A button is clicked; any other widget gets a left mouse press near its
// top-left corner. A missing widget is a test failure.
void click(QWidget *widget);

// Runs this thread's event loop until done() holds; false when a minute
// passes first (a bound against hanging, not a measure).
bool waitFor(const std::function<bool()> &done);

// The warnings (and worse) logged while it lives, from any thread; with a
// category, only that category's ("kadrel.slides"). One at a time.
class LoggedWarnings {
public:
    explicit LoggedWarnings(const char *category = nullptr);
    ~LoggedWarnings();
    LoggedWarnings(const LoggedWarnings &) = delete;
    LoggedWarnings &operator=(const LoggedWarnings &) = delete;
    QStringList lines() const;
    void clear();

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text);
    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// A temporary folder that stands in for the program folder.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const; // with a trailing separator
    QString file(const QString &name) const { return path() + name; }
    void write(const QString &name, const QByteArray &bytes) const; // creates the folders on the way
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// How a built tool ended: its exit code and its output, decoded from UTF-8.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program of the build's bin folder ($KADREL_BIN_DIR) to its end, with
// `extra` added to this process's environment. This thread's event loop runs
// meanwhile, so a channel the test itself serves can answer the tool. A tool
// that does not start or does not end within a minute is a test failure.
ToolRun runTool(const QString &program, const QStringList &args, const QProcessEnvironment &extra = {});

} // namespace kadrel::test
