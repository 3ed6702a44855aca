#pragma once

#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

#include "mods/link_job.h"
#include "mods/mod_scan.h"
#include "varnholt.h"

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

// The window as a job sees it: every call is carried out on the UI thread while the job waits.
class WindowJobHost final : public JobHost {
public:
    explicit WindowJobHost(Varnholt& window) : window_(window) {}

    void log(const std::string& message, LogLevel level) override {
        on_ui_thread(&window_, [&] { window_.log(message, level); });
    }

    void set_progress_maximum(int maximum) override {
        on_ui_thread(&window_, [this, maximum] { window_.progress->setMaximum(maximum); });
    }

    void set_progress_value(int value) override {
        on_ui_thread(&window_, [this, value] {
            // Files added to a container after planning take the count past the planned total;
            // the bar ignores a value above its maximum, so the maximum follows the count.
            if (value > window_.progress->maximum()) window_.progress->setMaximum(value);
            window_.progress->setValue(value);
        });
    }

    PairTexts read_pair(PairId id) override {
        const PathPair& pair = path_pair(id);
        PairTexts texts;
        on_ui_thread(&window_, [&] {
            texts = {window_.var(pair.source_key).utf8(), window_.var(pair.destination_key).utf8()};
        });
        return texts;
    }

private:
    Varnholt& window_;
};


}  // namespace varnholt
