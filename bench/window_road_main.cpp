// The whole road of a job through the window against the core job alone: a real Varnholt on
// Qt's offscreen platform links and unlinks one container of 20,000 files, its worker thread
// carrying every log line and progress change to the UI thread and waiting for it there,
// while the core job runs the same work with a host that does nothing. The contenders
// alternate round by round; after every run the links, or the restored game folder, are
// checked, and after the window's runs also the rescan's state in the list.
//
//   varnholt_window_bench [--rounds N]
#include <unistd.h>

#include <QApplication>
#include <QProgressBar>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/varnholt.h"
#include "mod_tree.h"
#include "mods/link_job.h"
#include "quiet_host.h"
#include "report.h"
#include "timing.h"

namespace {

using namespace varnholt;
using namespace varnholt::bench;

constexpr TreeShape container_shape{400, 50};
// Every tenth file moves the progress bar; besides, the pair is read, the maximum set, two
// lines logged, the bar reset and the rescan scheduled.
constexpr int ui_calls = container_shape.files() / 10 + 6;

// Runs the event loop until `done` holds, looking every millisecond.
void run_until(const std::function<bool()>& done, int timeout_ms, const char* what) {
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > timeout_ms) loop.quit();
    });
    poll.start(1);
    if (!done()) loop.exec();
    if (!done()) throw std::runtime_error(std::string("timed out waiting for ") + what);
}

WindowHooks bench_hooks() {
    WindowHooks h;
    h.is_admin = [] { return true; };
    h.warn_not_admin = [](QWidget*) { throw std::runtime_error("the window asked for administrator rights"); };
    h.run_as_admin = [] { throw std::runtime_error("the window asked for a relaunch"); };
    h.exit = [](int) { throw std::runtime_error("the window wanted to end the process"); };
    h.choose_folder = [](QWidget*) { return QString(); };
    return h;
}

QTreeWidgetItem* row_of(Varnholt& window, const QString& name) {
    for (int i = 0; i < window.tree->topLevelItemCount(); ++i)
        if (window.tree->topLevelItem(i)->text(2) == name) return window.tree->topLevelItem(i);
    throw std::runtime_error("the list shows no container " + name.toStdString());
}

// Selects the container, starts the job with the window's own command and runs the event
// loop until the worker is done; returns the milliseconds from the start to that point.
double window_job(Varnholt& window, bool link) {
    row_of(window, "Mod")->setSelected(true);
    const double ms = time_ms([&] {
        if (link)
            window.start_link();
        else
            window.start_unlink();
        run_until([&] { return !window.job_active(); }, 600000, "the window's job");
    });
    // The rescan 200 ms later shows the new state: untimed, but checked.
    const QString state = link ? QStringLiteral("● AKTIV") : QStringLiteral("○ BEREIT");
    run_until([&] { return row_of(window, "Mod")->text(0) == state && window.tree->selectedItems().isEmpty(); },
              5000, "the rescan");
    return ms;
}

double core_job(const fs::path& source, const fs::path& game, bool link) {
    QuietHost host({source.string(), game.string()});
    const double ms = time_ms([&] { run_job(native_file_system(), host, {"SavedGames|Mod"}, link ? JobMode::link : JobMode::unlink); });
    if (host.troubles != 0) throw std::runtime_error("the core job logged errors");
    return ms;
}

// Makes `calls` blocking calls from a worker thread to the UI thread, each doing `work` there,
// as the job's host does; returns the milliseconds they took together.
double ui_calls_ms(QObject& ui, const std::function<void(int)>& work, int calls) {
    std::atomic<bool> done{false};
    double ms = 0;
    std::thread worker([&] {
        ms = time_ms([&] {
            for (int i = 1; i <= calls; ++i)
                QMetaObject::invokeMethod(&ui, [&work, i] { work(i); }, Qt::BlockingQueuedConnection);
        });
        done = true;
    });
    run_until([&] { return done.load(); }, 600000, "the worker's calls");
    worker.join();
    return ms;
}

// What one of the job's calls to the UI thread costs: once with nothing to do there, once
// moving the window's progress bar as the job does every tenth file.
std::vector<Figure> bench_ui_calls(Varnholt& window, int rounds) {
    constexpr int calls = container_shape.files() / 10;
    const auto nothing = [](int) {};
    const auto progress = [&window](int i) { window.progress->setValue(10 * i); };
    std::vector<double> nothing_ms, progress_ms;
    for (int round = 0; round <= rounds; ++round) {
        window.progress->setMaximum(container_shape.files());
        double tn = 0;
        double tp = 0;
        if (round % 2 == 0) {
            tn = ui_calls_ms(window, nothing, calls);
            tp = ui_calls_ms(window, progress, calls);
        } else {
            tp = ui_calls_ms(window, progress, calls);
            tn = ui_calls_ms(window, nothing, calls);
        }
        window.progress->setValue(0);
        if (round == 0) continue;
        nothing_ms.push_back(tn);
        progress_ms.push_back(tp);
    }
    std::vector<Figure> figures;
    for (const bool moves : {false, true}) {
        Figure f;
        f.name = std::string(moves ? "ui_calls_progress_" : "ui_calls_empty_") + std::to_string(calls);
        f.timing = summarize(moves ? progress_ms : nothing_ms);
        const double per_call_us = f.timing.median_ms * 1000.0 / calls;
        char note[160];
        std::snprintf(note, sizeof note, "%.1f us per blocking call from a worker%s", per_call_us,
                      moves ? ", the progress bar moved and repainted" : ", nothing done on the UI thread");
        f.note = note;
        f.extra.emplace_back("us_per_ui_call", std::to_string(per_call_us));
        figures.push_back(f);
    }
    return figures;
}

// The high-water mark of this whole process's resident memory: Qt, the window and the job.
long process_peak_rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

fs::path make_work_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnholt-window-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::vector<Figure> bench_window_road(const fs::path& work, int rounds) {
    const fs::path source = work / "src";
    const fs::path container = source / "Mod";
    const fs::path game_window = work / "game_window";
    const fs::path game_core = work / "game_core";
    const std::vector<std::string> files = make_container(container, container_shape);
    // The window keeps its settings in the working folder and reads them at its start.
    fs::current_path(work);
    std::ofstream(work / "varnholt.json") << "{\"src_sg\": \"" << source.string() << "\", \"dst_sg\": \""
                                          << game_window.string() << "\", \"src_root\": \"\", \"dst_root\": \"\"}";
    const auto window = std::make_unique<Varnholt>(native_file_system(), bench_hooks());
    window->show();

    std::vector<double> window_link, core_link, window_unlink, core_unlink;
    for (int round = 0; round <= rounds; ++round) {
        fs::create_directories(game_window);
        fs::create_directories(game_core);
        const bool window_first = round % 2 == 0;
        double wl = 0;
        double cl = 0;
        double wu = 0;
        double cu = 0;
        if (window_first) {
            wl = window_job(*window, true);
            cl = core_job(source, game_core, true);
        } else {
            cl = core_job(source, game_core, true);
            wl = window_job(*window, true);
        }
        check_linked(container, game_window, files, 0);
        check_linked(container, game_core, files, 0);
        if (window_first) {
            wu = window_job(*window, false);
            cu = core_job(source, game_core, false);
        } else {
            cu = core_job(source, game_core, false);
            wu = window_job(*window, false);
        }
        check_restored(game_window, {});
        check_restored(game_core, {});
        if (round == 0) continue;  // warm-up
        window_link.push_back(wl);
        core_link.push_back(cl);
        window_unlink.push_back(wu);
        core_unlink.push_back(cu);
    }

    std::vector<Figure> figures;
    for (const bool link : {true, false}) {
        Figure f;
        f.name = std::string(link ? "window_link_" : "window_unlink_") + std::to_string(files.size());
        f.timing = summarize(link ? window_link : window_unlink);
        f.baseline_name = link ? "core link job" : "core unlink job";
        f.baseline = summarize(link ? core_link : core_unlink);
        f.target = "ratio<=1.10";
        const double per_call_us = (f.timing.median_ms - f.baseline->median_ms) * 1000.0 / ui_calls;
        char note[200];
        std::snprintf(note, sizeof note, "%d blocking calls to the UI thread, %.1f us each beyond the core job; peak RSS: this whole process",
                      ui_calls, per_call_us);
        f.note = note;
        f.extra.emplace_back("ui_calls", std::to_string(ui_calls));
        f.extra.emplace_back("us_per_ui_call", std::to_string(per_call_us));
        figures.push_back(f);
    }
    for (Figure& f : figures) f.peak_rss_kb = process_peak_rss_kb();
    for (Figure& f : bench_ui_calls(*window, rounds)) figures.push_back(std::move(f));
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int rounds = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--only" && i + 1 < argc) {
            ++i;  // the parts of the core benchmark; this one has only the one part
        } else {
            std::fprintf(stderr, "usage: varnholt_window_bench [--rounds N]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    const fs::path previous = fs::current_path();
    const fs::path work = make_work_folder();
    int status = 0;
    try {
        std::fprintf(stderr, "the window's road, 20,000 files, %d rounds...\n", rounds);
        print_report(bench_window_road(work, rounds));
        std::printf("all fixtures checked: links made, game folders restored, the list rescanned\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_window_bench: %s\n", e.what());
        status = 1;
    }
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(work, ec);
    return status;
}
