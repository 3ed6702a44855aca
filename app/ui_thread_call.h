#pragma once

// Moving work to the UI thread, the one way the window does it: a call posted to the event
// queue of the UI thread's object, which the caller either waits for (on_ui_thread) or not
// (post_to_ui_thread).
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

namespace varnholt {

namespace ui_call {

// Tells the processor that this thread is spinning, so it spends less power and lets the
// core's other thread run.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
    _mm_pause();
#elif defined(__aarch64__)
    __asm__ __volatile__("yield");
#endif
}

// The UI thread's answer to one call from another thread. The caller spins briefly before it
// sleeps: when the UI thread runs on another processor, a spinning caller goes on within a
// microsecond or two of the answer, where a sleeping one takes some ten to wake up, and
// answering it costs the UI thread no system call.
class Answer {
public:
    // How long the caller spins before it sleeps; past this the UI thread is busy elsewhere.
    static constexpr std::chrono::microseconds spin_time{50};

    // On the UI thread: the call is done, or will never run; the caller goes on.
    void give() {
        if (state_.exchange(given, std::memory_order_acq_rel) != sleeping) return;
        { const std::lock_guard lock(mutex_); }  // the caller is waiting, or about to test again
        woken_.notify_one();
    }

    // On the calling thread: returns once give() has been called.
    void await() {
        const auto spin_end = std::chrono::steady_clock::now() + spin_time;
        for (;;) {
            for (int i = 0; i < 16; ++i) {
                if (state_.load(std::memory_order_acquire) == given) return;
                spin_pause();
            }
            if (std::chrono::steady_clock::now() >= spin_end) break;
            // The UI thread, just woken, may wait for this very processor.
            std::this_thread::yield();
        }
        int expected = pending;
        if (!state_.compare_exchange_strong(expected, sleeping, std::memory_order_acq_rel)) return;
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == given; });
    }

private:
    enum : int { pending, sleeping, given };
    std::atomic<int> state_{pending};
    std::mutex mutex_;
    std::condition_variable woken_;
};

// The posted call: runs `work` on the UI thread and answers. Qt deletes a posted call unrun
// when its receiver goes first; the answer is given then too, as Qt's blocking call does.
template <typename Work>
class Posted {
public:
    Posted(Work& work, std::shared_ptr<Answer> answer) : work_(&work), answer_(std::move(answer)) {}
    Posted(Posted&&) noexcept = default;
    Posted(const Posted&) = delete;
    Posted& operator=(const Posted&) = delete;
    Posted& operator=(Posted&&) = delete;
    ~Posted() {
        if (answer_) answer_->give();
    }

    void operator()() {
        (*work_)();
        std::exchange(answer_, nullptr)->give();
    }

private:
    Work* work_;  // on the caller's stack, which waits for the answer
    std::shared_ptr<Answer> answer_;
};

}  // namespace ui_call

// Runs `work` on the thread of `context` and returns once it is done. Calls from one thread
// run in the order they are made, each before the caller goes on.
template <typename Work>
void on_ui_thread(QObject* context, Work work) {
    if (QThread::currentThread() == context->thread()) {
        work();
        return;
    }
    auto answer = std::make_shared<ui_call::Answer>();
    QMetaObject::invokeMethod(context, ui_call::Posted<Work>(work, answer), Qt::QueuedConnection);
    answer->await();
}

// Runs `work` on the thread of `context` later and returns at once. Calls from one thread run
// in the order they are made; a call whose receiver goes first never runs.
template <typename Work>
void post_to_ui_thread(QObject* context, Work work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace varnholt
