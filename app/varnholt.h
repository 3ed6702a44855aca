#pragma once

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mods/container_ref.h"
#include "mods/game_folders.h"
#include "mods/link_job.h"
#include "mods/record_file.h"
#include "mods/set_file.h"
#include "mods/log_level.h"
#include "mods/mod_scan.h"
#include "path_value.h"
#include "platform/file_system.h"
#include "settings/settings_map.h"
#include "themes.h"
#include "window_hooks.h"
#include "window_job.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QStyle;
class QTreeWidget;

namespace varnholt {

class RowSummaries;

// The one window: it owns the settings, the four path values, the widgets, the palettes and
// the running flag, and carries every operation that touches them.
class Varnholt : public QMainWindow {
    Q_OBJECT
public:
    // Without administrator rights this warns, asks for an elevated copy and ends the process
    // (hooks.exit); the window is then never built.
    explicit Varnholt(FileSystem& fs = native_file_system(), WindowHooks hooks = {});

    // Rebuilds the list from the current path texts; does nothing while a job runs.
    void refresh_all();
    // Writes the four path texts into `paths` and the settings file; a failed write is ignored.
    void save_config();
    // Lets the user choose a folder for `var`, then rescans.
    void browse(PathValue& var);
    void toggle_theme();
    void apply_theme();
    // Appends a line to the activity log. Safe from any thread: another thread waits until
    // the line is in.
    void log(const std::string& msg, LogLevel level = LogLevel::info);

    // Start a link or unlink job over the selected rows on a worker thread; nothing without a
    // selection, and a warning while another job still runs.
    void start_link();
    void start_unlink();
    // The job itself, on the worker thread, over the containers of the selected rows.
    void process(std::vector<ContainerRef> items, JobMode mode);
    // Imports each archive as a new container, in one job like the buttons' (see run_imports);
    // "📦 Archiv importieren…" in the list's menu (which asks for one first, choose_archive) and
    // a drop of archives onto the list start it.
    void start_import(std::vector<std::string> archives);
    void choose_archive();

    // For what drives the window from outside (the tests, the render program, the benchmark):
    // the widgets, the path values, the settings map, the palette in use, the running flag, the
    // job's state and the row tool tips.
    struct Widgets {
        QTreeWidget* tree;
        QProgressBar* progress;
        QPlainTextEdit* log_text;
        QPushButton* btn_theme;
        QPushButton* btn_refresh;
        QMenu* row_menu;  // the list's menu
    };
    Widgets widgets() const { return {tree, progress, log_text, btn_theme, btn_refresh, row_menu}; }
    // The path value of a key of PATH_KEYS; throws std::out_of_range before the window is built.
    PathValue& var(std::string_view key) const;
    const SettingsMap& settings() const { return paths; }
    bool in_dark_mode() const { return dark_mode; }
    // Set while a job's worker runs; refresh_all does nothing then.
    std::atomic<bool>& running_flag() { return is_running; }
    // True from a job's start until its worker has scheduled the rescan.
    bool job_active() const;
    // A row's verify summary for its tool tip; empty until computed (off the UI thread), and
    // dropped at each rescan.
    QString row_summary(const std::string& row_id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing while a job runs ends the process once the current file's steps are done.
    void closeEvent(QCloseEvent* event) override;

private:
    // The list's menu entries: verify, preview an activation, repair with the default choices;
    // each runs over the selected rows on a worker thread like a job.
    void start_verify();
    void start_preview();
    void start_repair();
    // The list's menu at `pos` (viewport coordinates); its entries are disabled without a selection.
    void show_row_menu(const QPoint& pos);
    void start_job(JobMode mode);
    // Runs `work` over the selected rows as the window's job, unless another one runs.
    void start_worker(std::function<void(const std::vector<ContainerRef>&)> work);
    // Runs `work` as the window's job, holding the game folders `destinations` and the
    // record's folder, unless another job runs or holds them.
    void start_locked(std::vector<std::string> destinations, std::function<void()> work);

    // The list's "Sets" submenu and the routine around a game update (varnholt_sets.cpp).
    void build_sets_menu();
    void update_sets_menu();
    void start_every_pair(std::function<void()> work);
    void start_set_apply(const std::string& name);
    void start_set_save();
    void start_set_delete(const std::string& name);
    void start_park();
    void start_unpark();
    // On the worker: `change` changes the sets and returns the line that says so (empty when
    // it changed nothing); the file is written with the record's folder held.
    void change_sets(const std::function<std::string(SetCollection&)>& change);
    void run_set_job(const std::function<void(const ContainerList&)>& work);
    JobControl set_job_control();
    void apply_set(const ContainerList& all, const std::string& name);
    void park_all(const ContainerList& all);
    void unpark_all(const ContainerList& all);
    void run_check(const std::vector<ContainerRef>& rows, int check);
    void build_row_menu();
    void build_import_entry();
    void request_summary(const std::string& row_id, const ContainerRef& container);
    void setup_styles();
    void build_ui();
    QWidget* build_top_bar();
    QWidget* build_path_block();
    QWidget* build_list_block();
    QWidget* build_button_row();
    QPlainTextEdit* build_log_area();
    void append_log_line(const QString& line);
    // The containers of the selected rows, in list order.
    std::vector<ContainerRef> selected_containers() const;
    void tell_of_the_record();
    // Puts the scanned rows in the list, in place of what it showed.
    void show_rows(const std::vector<ModRow>& rows);

    // The window's state, in the order the constructor sets it.
    bool dark_mode = true;
    std::map<std::string, Palette> themes;
    SettingsMap paths;
    std::atomic<bool> is_running{false};
    QStyle* style = nullptr;  // the application's style (Fusion); hides QWidget::style()
    QPushButton* btn_theme = nullptr;
    std::vector<std::pair<std::string, PathValue*>> vars;  // in PATH_KEYS order
    QTreeWidget* tree = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPlainTextEdit* log_text = nullptr;

    FileSystem& fs_;
    WindowHooks hooks_;
    QScrollBar* tree_scroll_ = nullptr;
    QMenu* row_menu = nullptr;
    QAction* act_verify = nullptr;
    QAction* act_preview = nullptr;
    QAction* act_repair = nullptr;
    QAction* act_import = nullptr;  // needs no selection
    QMenu* sets_menu = nullptr;
    QAction* sets_end_ = nullptr;  // the separator after the sets to apply
    QAction* act_save_set = nullptr;
    QMenu* delete_menu = nullptr;
    QAction* act_park = nullptr;
    QAction* act_unpark = nullptr;
    WindowJob job_;
    std::unique_ptr<RecordFile> record_;          // what was activated, beside the settings file
    std::unique_ptr<SetFile> sets_;               // the sets and what is parked, beside it
    RowSummaries* summaries_ = nullptr;           // a child of the list
    std::vector<FoundFolder> found_folders_;      // the game's folders, looked for at a first start
};

}  // namespace varnholt
