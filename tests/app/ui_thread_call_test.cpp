#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui_thread_call.h"

namespace varnholt::test {
namespace {

TEST(UiThreadCallTest, CallsRunInOrderEachDoneBeforeTheCallerGoesOn) {
    QObject ui;
    QEventLoop loop;  // sleeps while there is nothing to do, as the window's loop does
    std::vector<int> done_here;  // touched on this thread only, read by the caller after each answer
    std::vector<int> seen_by_caller;
    std::atomic<bool> finished{false};
    std::thread caller([&] {
        for (int i = 0; i < 2000; ++i) {
            on_ui_thread(&ui, [&, i] {
                // Now and then the UI thread is busy for longer than the caller spins.
                if (i % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                done_here.push_back(i);
            });
            seen_by_caller.push_back(done_here.empty() ? -1 : done_here.back());
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(finished) << "the calls did not finish";
    caller.join();
    ASSERT_EQ(done_here.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(done_here[static_cast<std::size_t>(i)], i);
        ASSERT_EQ(seen_by_caller[static_cast<std::size_t>(i)], i) << "the caller went on before call " << i << " was done";
    }
}

}  // namespace
}  // namespace varnholt::test
