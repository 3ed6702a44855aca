// The job's road through a real Varnholt window on Qt's offscreen platform, for
// varnholt_bench, which starts it as one of its contenders:
//
//   varnholt_window_bench --run-job link|unlink SOURCE GAME SETTINGS_FOLDER CONTAINER
//
// shows the window over SOURCE and GAME (its settings file in SETTINGS_FOLDER), selects the
// container, starts the job with the window's own command and waits, with no timer, for the
// worker thread to end; then it waits for the rescan and checks the container's new state in
// the list. Before, untimed, the same over the container "Empty" when SOURCE has one. It
// prints "troubles=0 job_ms=T peak_rss_kb=N idle_cpu_ms=C": T from the start command to the
// worker's end, C the process's processor time over a second of idling after it.
//
//   varnholt_window_bench --ui-calls [--rounds N]
//
// measures what one blocking call from a worker to the UI thread costs, empty and moving the
// progress bar, and prints a table and "BENCH ..." lines.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/varnholt.h"
#include "mod_tree.h"
#include "report.h"
#include "timing.h"

#ifndef PIDFD_THREAD
#define PIDFD_THREAD O_EXCL  // linux/pidfd.h: a descriptor of one thread, readable once it ends
#endif

namespace {

using namespace varnholt;
using namespace varnholt::bench;

// The threads of this process.
std::set<pid_t> threads_now() {
    std::set<pid_t> ids;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) ids.insert(std::stoi(entry.path().filename()));
    return ids;
}

// Runs the event loop until `done()` holds, checked whenever a signal that `wake(context,
// check)` connects (with `context` as the receiver, so that the connections end with the
// wait) calls `check`; a single one-shot timer ends a wait that is never going to end.
template <typename Connect>
void wait_until(const std::function<bool()>& done, Connect&& wake, int give_up_ms, const char* what) {
    if (done()) return;
    QEventLoop loop;
    QObject context;
    wake(&context, [&] {
        if (done()) loop.quit();
    });
    bool gave_up = false;
    QTimer::singleShot(give_up_ms, &loop, [&] {
        gave_up = true;
        loop.quit();
    });
    loop.exec();
    if (gave_up && !done()) throw std::runtime_error(std::string("gave up waiting for ") + what);
}

WindowHooks bench_hooks() {
    WindowHooks h;
    h.is_admin = [] { return true; };
    h.warn_not_admin = [](QWidget*) { throw std::runtime_error("the window asked for administrator rights"); };
    h.run_as_admin = [] { throw std::runtime_error("the window asked for a relaunch"); };
    h.exit = [](int) { throw std::runtime_error("the window wanted to end the process"); };
    h.choose_folder = [](QWidget*, const QString&) { return QString(); };
    h.find_game_folders = [] { return std::vector<varnholt::FoundFolder>{}; };
    return h;
}

QTreeWidgetItem* row_of(Varnholt& window, const QString& name) {
    QTreeWidget& tree = *window.widgets().tree;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(2) == name) return tree.topLevelItem(i);
    return nullptr;
}

long process_peak_rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The processor time of the whole process over a second in which the window, its job done,
// only waits in its event loop: an idle window has to use none.
double idle_cpu_ms() {
    const auto cpu_ms = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    };
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);  // the rescan's paint and its after-effects
    settle.exec();
    const double before = cpu_ms();
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    return cpu_ms() - before;
}

// Starts the job and returns the milliseconds until its worker thread has ended. The worker
// is the thread that the start command made; the event loop wakes when it ends (a thread's
// pidfd becomes readable then), so nothing polls while the job runs.
double window_job(Varnholt& window, const QString& container, bool link) {
    QTreeWidgetItem* row = row_of(window, container);
    if (!row) throw std::runtime_error("the list shows no container " + container.toStdString());
    row->setSelected(true);
    const std::set<pid_t> before = threads_now();
    const auto start = std::chrono::steady_clock::now();
    if (link)
        window.start_link();
    else
        window.start_unlink();
    std::vector<std::unique_ptr<QSocketNotifier>> watches;
    for (const pid_t id : threads_now()) {
        if (before.count(id)) continue;
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, id, PIDFD_THREAD));
        if (fd < 0) {
            if (errno == ESRCH) continue;  // ended already
            throw std::runtime_error(std::string("cannot watch the job's thread: ") + std::strerror(errno));
        }
        watches.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
    }
    if (watches.empty() && window.job_active()) throw std::runtime_error("the job runs on no thread of its own");
    wait_until([&] { return !window.job_active(); },
               [&](QObject* context, auto check) {
                   for (const auto& w : watches)
                       QObject::connect(w.get(), &QSocketNotifier::activated, context, [&w, check] {
                           w->setEnabled(false);
                           check();
                       });
               },
               3600 * 1000, "the window's job");
    const auto end = std::chrono::steady_clock::now();
    for (const auto& w : watches) ::close(static_cast<int>(w->socket()));
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The rescan shortly after a job shows the container's new state: untimed, but checked.
void wait_for_rescan(Varnholt& window, const QString& name, bool active) {
    const QString state = active ? QStringLiteral("● AKTIV") : QStringLiteral("○ BEREIT");
    bool rescanned = false;
    wait_until([&] {
                   const QTreeWidgetItem* row = row_of(window, name);
                   return rescanned && row && row->text(0) == state && window.widgets().tree->selectedItems().isEmpty();
               },
               [&](QObject* context, auto check) {
                   QObject::connect(window.widgets().tree->model(), &QAbstractItemModel::rowsInserted, context,
                                    [&rescanned, check] {
                       rescanned = true;
                       check();
                   });
               },
               60 * 1000, "the rescan");
}

int run_job_child(const std::string& mode, const fs::path& source, const fs::path& game, const fs::path& settings,
                  const std::string& container) {
    fs::create_directories(settings);
    // The window keeps its settings in the working folder and reads them at its start.
    fs::current_path(settings);
    std::ofstream(settings / "varnholt.json") << "{\"src_sg\": \"" << source.string() << "\", \"dst_sg\": \""
                                              << game.string() << "\", \"src_root\": \"\", \"dst_root\": \"\"}";
    const auto window = std::make_unique<Varnholt>(native_file_system(), bench_hooks());
    window->show();
    const bool link = mode == "link";
    // A process's first job pays for the window's first paint, its fonts and its first
    // thread: a job over the empty container "Empty", when there is one, takes that untimed.
    if (fs::is_directory(source / "Empty")) {
        window_job(*window, "Empty", link);
        wait_for_rescan(*window, "Empty", false);
    }
    const QString name = QString::fromStdString(container);
    const double ms = window_job(*window, name, link);
    wait_for_rescan(*window, name, link && !fs::is_empty(source / container));
    std::printf("troubles=0 job_ms=%.3f peak_rss_kb=%ld idle_cpu_ms=%.3f\n", ms, process_peak_rss_kb(),
                idle_cpu_ms());
    return 0;
}

// Makes `calls` blocking calls from a worker thread to the UI thread, each doing `work` there,
// as the job's host does; returns the milliseconds they took together. The worker ends the
// event loop with a queued call when it is done.
double ui_calls_ms(QObject& ui, const std::function<void(int)>& work, int calls) {
    double ms = 0;
    QEventLoop loop;
    std::thread worker([&] {
        ms = time_ms([&] {
            for (int i = 1; i <= calls; ++i)
                QMetaObject::invokeMethod(&ui, [&work, i] { work(i); }, Qt::BlockingQueuedConnection);
        });
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return ms;
}

int run_ui_calls(int rounds) {
    constexpr int calls = 2000;
    const fs::path settings = fs::temp_directory_path() / ("vb-ui-" + std::to_string(::getpid()));
    fs::create_directories(settings);
    fs::current_path(settings);
    std::ofstream(settings / "varnholt.json") << R"({"src_sg": "", "dst_sg": "", "src_root": "", "dst_root": ""})";
    const auto window = std::make_unique<Varnholt>(native_file_system(), bench_hooks());
    window->show();
    const auto nothing = [](int) {};
    const auto progress = [&](int i) { window->widgets().progress->setValue(10 * i); };
    std::vector<double> nothing_ms, progress_ms;
    for (int round = 0; round <= rounds; ++round) {
        window->widgets().progress->setMaximum(10 * calls);
        double tn = 0;
        double tp = 0;
        if (round % 2 == 0) {
            tn = ui_calls_ms(*window, nothing, calls);
            tp = ui_calls_ms(*window, progress, calls);
        } else {
            tp = ui_calls_ms(*window, progress, calls);
            tn = ui_calls_ms(*window, nothing, calls);
        }
        window->widgets().progress->setValue(0);
        if (round == 0) continue;
        nothing_ms.push_back(tn);
        progress_ms.push_back(tp);
    }
    std::vector<Figure> figures;
    for (const bool moves : {false, true}) {
        Figure f;
        f.name = std::string(moves ? "ui_calls_progress_" : "ui_calls_empty_") + std::to_string(calls);
        f.group = "ui calls " + std::to_string(calls);
        f.contender = moves ? "moving the progress bar" : "doing nothing";
        f.timing = summarize(moves ? progress_ms : nothing_ms);
        f.units = calls;
        f.per = "call";
        figures.push_back(f);
    }
    print_report(figures, "(blocking calls from a worker thread to the window's UI thread; us/unit: per call)");
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(settings);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string what = argc > 1 ? argv[1] : "";
    int rounds = 5;
    if (what == "--ui-calls" && argc == 4 && std::string(argv[2]) == "--rounds") rounds = std::max(1, std::atoi(argv[3]));
    if (!(what == "--run-job" && argc == 7) && !(what == "--ui-calls" && (argc == 2 || argc == 4))) {
        std::fprintf(stderr, "usage: varnholt_window_bench --run-job link|unlink SOURCE GAME SETTINGS_FOLDER CONTAINER\n"
                             "       varnholt_window_bench --ui-calls [--rounds N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    try {
        if (what == "--ui-calls") return run_ui_calls(rounds);
        return run_job_child(argv[2], argv[3], argv[4], argv[5], argv[6]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_window_bench: %s\n", e.what());
        return 1;
    }
}
