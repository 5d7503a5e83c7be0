/*
 * Hands work to a Worker and checks on which thread it runs, in which order results arrive, how an
 * error travels and what destruction does. The work gets a cancel flag and returns a value or
 * throws; the callback receives a WorkResult on the application's thread while the test waits.
 */
#include "common/error.h"
#include "common/worker.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace kadrel;

TEST(Worker, WorkRunsOffTheUiThreadAndItsResultArrivesOnIt)
{
    Worker worker;
    QThread *workThread = nullptr;
    QThread *deliveryThread = nullptr;
    std::vector<int> results;
    // `i` is copied because the loop moves on before the work runs; the rest is captured by
    // reference and outlives the wait.
    for (int i = 1; i <= 3; ++i)
        worker.run<int>(
            [&, i](const std::atomic_bool &) {
                workThread = QThread::currentThread();
                return i * 10;
            },
            [&](WorkResult<int> r) {
                deliveryThread = QThread::currentThread();
                results.push_back(r.value.value_or(-1));
            });
    // Results are delivered on this thread, which has not waited yet, so the worker must still be
    // busy.
    EXPECT_TRUE(worker.busy());
    ASSERT_TRUE(test::waitFor([&] { return results.size() == 3; }));
    EXPECT_EQ(results, (std::vector<int>{10, 20, 30})); // in the order started
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(deliveryThread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(worker.busy());
}

TEST(Worker, AnErrorThrownByTheWorkArrivesAsItsText)
{
    Worker worker;
    std::optional<WorkResult<int>> got;
    worker.run<int>([](const std::atomic_bool &) -> int { throw Error(QStringLiteral("Сервер недоступен")); },
                    [&](WorkResult<int> r) { got = std::move(r); });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->error, QStringLiteral("Сервер недоступен"));
}

TEST(Worker, DestroyingTheWorkerCancelsRunningWorkAndDeliversNothing)
{
    bool delivered = false;
    std::atomic_bool started{false};
    std::atomic_bool sawCancel{false};
    {
        Worker worker;
        worker.run<int>(
            [&](const std::atomic_bool &cancelled) {
                started = true;
                while (!cancelled)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sawCancel = true;
                return 1;
            },
            [&](WorkResult<int>) { delivered = true; });
        // Destroying the worker before the work has begun would not show that running work is
        // cancelled.
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives a result queued before the destruction its chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(delivered);
}
