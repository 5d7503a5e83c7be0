#pragma once

// Runs blocking work (network transfers, parsing) on a thread of its own and
// hands the result to the UI thread, where the caller applies it. Work is
// given a cancellation flag; destroying the Worker raises the flag and waits
// for running work, so no result arrives after the Worker is gone.

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kadrel {

// What a piece of work ended with: its value, or the text of the error it threw.
template <typename T>
struct WorkResult {
    std::optional<T> value;
    QString error;
    bool ok() const { return value.has_value(); }
};

class Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(QObject *parent = nullptr);
    ~Worker() override; // cancels and waits for the running work

    // Starts work on the worker thread; done runs later on the thread this
    // Worker lives on, with the value or the error text (a kadrel::Error's
    // own text, another exception's what()).
    template <typename T>
    void run(std::function<T(const std::atomic_bool &cancelled)> work, std::function<void(WorkResult<T>)> done)
    {
        ++m_running;
        auto result = std::make_shared<WorkResult<T>>();
        m_pool.start([this, work = std::move(work), done = std::move(done), result]() mutable {
            try {
                result->value.emplace(work(m_cancelled));
            } catch (...) {
                result->error = errorText(std::current_exception());
            }
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done), result] {
                    --m_running;
                    done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

    // Whether work was started whose result has not been delivered yet.
    bool busy() const { return m_running > 0; }
    // Blocks until all work started so far has run; its results are still delivered later, as queued.
    void waitForDone() { m_pool.waitForDone(); }
    // Asks running work to stop early; the flag stays up until the next run.
    void cancel() { m_cancelled = true; }
    void resetCancel() { m_cancelled = false; }

private:
    static QString errorText(std::exception_ptr error);

    QThreadPool m_pool;
    std::atomic_bool m_cancelled{false};
    int m_running = 0; // touched on the UI thread only
};

} // namespace kadrel
