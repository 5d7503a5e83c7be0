/*
 * Gives tests their shared helpers: parsed date-times, clicks on widgets, waits, files in a
 * temporary folder, runs of built tools and a record of logged warnings. The waits in waitFor and
 * runTool keep this thread's events flowing and are each bounded by a timer of a minute. A
 * LoggedWarnings object registers itself in loggedNow and swaps Qt's message handler for keep,
 * which appends to the registered object; loggedMutex guards both the pointer and the lines.
 */
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMutex>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace kadrel::test {

QDateTime at(const QString &text)
{
    // The form with milliseconds comes first: "05.03.2024 10:00:00.250" fits it, while "05.03.2024
    // 10:00:00" fails it and is parsed by the second form. Text that fits neither comes back as an
    // invalid date-time.
    QDateTime t = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return t;
}

QStringList lines(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

void click(QWidget *widget)
{
    // A failed ASSERT returns from this function, so a null widget is not used below.
    ASSERT_NE(widget, nullptr);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Delivered directly, not queued: the widget has handled the press when click returns. No
    // release follows.
    QApplication::sendEvent(widget, &press);
}

bool waitFor(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    // The guard fires from the same loop that is run below; once it has fired it is no longer
    // active and the wait ends.
    guard.start(60000);
    while (!done() && guard.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition met during the last pass counts even when the guard has run
    // out.
    return done();
}

ProgramFolder::ProgramFolder() = default;

QString ProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void ProgramFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    // Opening a file does not create its folders, so a name such as "a/b.txt" needs "a" made
    // first.
    QDir().mkpath(QFileInfo(f.fileName()).path());
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << name.toStdString();
    f.write(bytes);
}

QByteArray ProgramFolder::read(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ToolRun runTool(const QString &program, const QStringList &args, const QProcessEnvironment &extra)
{
    constexpr int limitMs = 60000;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables in extra replace inherited ones of the same name.
    env.insert(extra);
    process.setProcessEnvironment(env);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this error has to end the loop
    // itself. A crash does emit finished.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    const QString path = qEnvironmentVariable("KADREL_BIN_DIR") + QLatin1Char('/') + program;
    process.start(path, args);
    // A start that failed at once has already called quit, which does nothing before exec;
    // entering the loop then would wait out the whole limit.
    if (process.state() != QProcess::NotRunning)
        loop.exec();

    const std::string command = (QStringList{program} + args).join(u' ').toStdString();
    if (process.error() == QProcess::FailedToStart) {
        ADD_FAILURE() << path.toStdString() << " does not start: " << process.errorString().toStdString();
        return {};
    }
    // Still running here means that the timer ended the loop.
    if (process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << command << " did not end within " << limitMs << " ms";
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // A crashed tool has no exit code of its own and reports -1, like the default ToolRun returned
    // above.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

namespace {

QMutex loggedMutex;
LoggedWarnings *loggedNow = nullptr;

} // namespace

LoggedWarnings::LoggedWarnings(const char *category) : m_category(category)
{
    QMutexLocker lock(&loggedMutex);
    loggedNow = this;
    m_previous = qInstallMessageHandler(&LoggedWarnings::keep);
}

LoggedWarnings::~LoggedWarnings()
{
    QMutexLocker lock(&loggedMutex);
    qInstallMessageHandler(m_previous);
    loggedNow = nullptr;
}

void LoggedWarnings::keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&loggedMutex);
    // Another thread may have entered the handler just before the destructor took the lock; it
    // then finds no object to write to.
    if (!loggedNow || type == QtDebugMsg || type == QtInfoMsg)
        return;
    // An empty category accepts messages of every category.
    if (!loggedNow->m_category.isEmpty() && loggedNow->m_category != QByteArray(context.category))
        return;
    loggedNow->m_lines.append(text);
}

QStringList LoggedWarnings::lines() const
{
    // The copy is made under the lock because other threads may be appending.
    QMutexLocker lock(&loggedMutex);
    return m_lines;
}

void LoggedWarnings::clear()
{
    QMutexLocker lock(&loggedMutex);
    m_lines.clear();
}

} // namespace kadrel::test
