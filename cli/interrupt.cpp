#include "interrupt.h"

#include <atomic>

#include "exit_status.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace varnholt::cli {

namespace {

// Lock-free, so that a signal handler (or Windows' handler thread) may touch them.
std::atomic<int> status{0};       // of the first request; 0 for none
std::atomic<bool> at_once{false};  // requests end the process
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

}  // namespace

#ifdef _WIN32

namespace {

HANDLE done = nullptr;  // set once the command is done

BOOL WINAPI on_control(DWORD type) {
    int request = 0;
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: request = interrupted; break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT: request = hung_up; break;
        case CTRL_SHUTDOWN_EVENT: request = terminated; break;
        default: return FALSE;
    }
    if (at_once) return FALSE;  // the default handler ends the process
    int none = 0;
    status.compare_exchange_strong(none, request);
    // After these three Windows ends the process as soon as this returns: first the current
    // file's steps finish and the job says where it stopped.
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && done != nullptr) WaitForSingleObject(done, 4000);
    return TRUE;
}

}  // namespace

void catch_interrupts() {
    done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);
}

void end_at_once_on_interrupt() {
    at_once = true;
    if (status != 0) ExitProcess(static_cast<UINT>(status.load()));
}

void interrupts_done() {
    if (done != nullptr) SetEvent(done);
}

#else

namespace {

int status_of(int signal_number) {
    switch (signal_number) {
        case SIGTERM: return terminated;
        case SIGHUP: return hung_up;
        default: return interrupted;
    }
}

extern "C" void on_signal(int signal_number) {
    if (at_once) {
        ::signal(signal_number, SIG_DFL);
        ::raise(signal_number);  // delivered as this handler returns
        return;
    }
    int none = 0;
    status.compare_exchange_strong(none, status_of(signal_number));
}

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int s : stop_signals) {
        sigaddset(&action.sa_mask, s);
        sigaddset(&blocked, s);
    }
    for (const int s : stop_signals) ::sigaction(s, &action, nullptr);
    // A reader that goes away (`| head`) must not end a job between two steps of a file: its
    // output is lost then, and the job runs to its end.
    ::signal(SIGPIPE, SIG_IGN);
    // Whoever started this may have blocked them; one that is pending comes in here.
    ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
}

void end_at_once_on_interrupt() {
    at_once = true;
    const int came = status;
    if (came == 0) return;
    const int signal_number = came == terminated ? SIGTERM : came == hung_up ? SIGHUP : SIGINT;
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void interrupts_done() {}

#endif

bool interrupt_requested() { return status != 0; }

int interrupt_status() { return status; }

}  // namespace varnholt::cli
