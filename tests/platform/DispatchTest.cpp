// The main and global queues and the worker-only semaphore.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <numeric>
#include <vector>

#include "Dispatch.h"

namespace {

namespace dispatch = platform::dispatch;

// Spins the main event loop until done is set (or a generous limit passes).
void RunMainLoopUntil(const std::atomic<bool>& done) {
    // Checks the flag every 5 ms; the 10-second single shot quits the loop anyway, and the
    // caller's expectations then fail instead of the test hanging.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The order vector is touched only on the main thread, so it needs no lock.
TEST(Dispatch, MainQueueRunsLaterOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::atomic<bool> done{false};
    dispatch::asyncMain([&] {
        EXPECT_TRUE(dispatch::isMainThread());
        order.push_back(1);
    });
    dispatch::asyncMain([&] {
        order.push_back(2);
        done = true;
    });
    // This 0 is pushed after both posts yet must come first, which shows asyncMain queues the work
    // instead of running it inline; 1 before 2 shows first in, first out.
    order.push_back(0);
    RunMainLoopUntil(done);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(Dispatch, GlobalQueueRunsOffTheMainThreadAndHopsBack) {
    std::atomic<bool> ranOffMain{false};
    std::atomic<bool> done{false};
    dispatch::asyncGlobal([&] {
        // The hop back to the main thread is posted from the worker, so done becomes true only if
        // the nested asyncMain also runs on the main thread.
        ranOffMain = !dispatch::isMainThread();
        dispatch::asyncMain([&] { done = dispatch::isMainThread(); });
    });
    RunMainLoopUntil(done);
    EXPECT_TRUE(ranOffMain);
    EXPECT_TRUE(done);
}

// The shape of every question a worker asks: hop to the main thread, wait there for the answer.
TEST(Dispatch, WorkerWaitsForTheMainThreadsAnswer) {
    // answer is written on the main thread before signal() and read on the worker after wait()
    // returns, so the semaphore orders the two accesses.
    dispatch::Semaphore answered;
    int answer = 0;
    std::atomic<int> seen{-1};
    std::atomic<bool> done{false};
    dispatch::asyncGlobal([&] {
        dispatch::asyncMain([&] {
            answer = 42;
            answered.signal();
        });
        answered.wait();
        seen = answer;
        done = true;
    });
    RunMainLoopUntil(done);
    EXPECT_EQ(seen, 42);
}

TEST(Dispatch, SerialQueueKeepsTheOrderOffTheMainThread) {
    // The 200 tasks run on a thread other than the one that checks order, so the mutex guards the
    // vector, and offMain is ANDed so that any single task on the main thread clears it.
    auto queue = dispatch::SerialQueue::create();
    std::mutex lock;
    std::vector<int> order;
    std::atomic<bool> offMain{true};
    std::atomic<bool> done{false};
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            offMain = offMain && !dispatch::isMainThread();
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(i);
            if (i == 199)
                done = true;
        });
    }
    RunMainLoopUntil(done);
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    // The lock is taken again before comparing, so that the last write from the queue's thread is
    // seen.
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(offMain);
}

TEST(DispatchDeathTest, WaitingOnTheMainThreadAborts) {
    // The "threadsafe" style starts a fresh run of the test binary for the death test, and the
    // message must contain "main thread".
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dispatch::Semaphore never;
    EXPECT_DEATH(never.wait(), "main thread");
}

} // namespace

int main(int argc, char** argv) {
    // The QCoreApplication is created before any test runs, because the event loops and the main
    // queue used by the tests need an application instance.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
