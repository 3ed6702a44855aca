#include "varnholt.h"

#include <QTreeWidget>
#include <algorithm>
#include <future>
#include <iterator>
#include <stdexcept>

#include "first_start.h"
#include "mod_rows.h"
#include "mods/job_lock.h"
#include "mods/mod_scan.h"
#include "platform/this_process.h"
#include "platform/win_path.h"
#include "row_summaries.h"
#include "settings/settings_file.h"

namespace varnholt {

namespace {

// A pair's two folders, as the scan takes them.
struct ScanFolders {
    PairId pair;
    std::string source;
    std::string destination;
};

// The rows of both pairs, in the list's order.
std::vector<ModRow> scan_all(FileSystem& fs, const std::vector<ScanFolders>& folders) {
    std::vector<ModRow> rows;
    for (const ScanFolders& f : folders) {
        std::vector<ModRow> pair_rows = scan_source(fs, f.pair, f.source, f.destination);
        rows.insert(rows.end(), std::make_move_iterator(pair_rows.begin()), std::make_move_iterator(pair_rows.end()));
    }
    return rows;
}

}  // namespace

Varnholt::Varnholt(FileSystem& fs, WindowHooks hooks)
    : QMainWindow(nullptr), fs_(fs), hooks_(std::move(hooks)), job_(*this, is_running) {
    if (!hooks_.is_admin()) {
        hooks_.warn_not_admin(this);
        hooks_.run_as_admin();
        hooks_.exit(0);
        return;  // reached only when exit was replaced
    }
    setWindowTitle(QStringLiteral("Varnholt (Zimbrel Style)"));
    resize(1150, 850);
    dark_mode = true;
    themes = make_themes();
    paths = load_config(fs_);
    record_ = std::make_unique<RecordFile>(fs_, record_path_for(CONFIG_FILE), "varnholt",
                                           static_cast<long>(this_process_id()), local_time_now);
    is_running = false;
    // The first scan is most of the start's time: it runs while the widgets are built.
    std::vector<ScanFolders> folders;
    for (const PathPair& pair : PATH_PAIRS)
        folders.push_back({pair.id, QString::fromStdString(paths.text(pair.source_key)).toStdString(),
                           QString::fromStdString(paths.text(pair.destination_key)).toStdString()});
    std::future<std::vector<ModRow>> first_scan =
        std::async(std::launch::async, [&fs = fs_, folders] { return scan_all(fs, folders); });
    setup_styles();
    build_ui();
    apply_theme();
    show_rows(first_scan.get());
    // A first start: the game's folders that were found and what to do, in the log; nothing
    // is set or saved until the user chooses.
    if (std::all_of(vars.begin(), vars.end(), [](const auto& v) { return v.second->text().isEmpty(); })) {
        found_folders_ = hooks_.find_game_folders();
        for (const std::string& line : first_start_lines(found_folders_)) log(line);
    }
    tell_of_the_record();
}

// What the record says is wrong with it, and a job that it holds as begun and never ended.
void Varnholt::tell_of_the_record() {
    if (const std::optional<JobMessage>& problem = record_->problem()) log(problem->text, problem->level);
    if (const std::optional<JobMessage> problem = sets_->problem()) log(problem->text, problem->level);
    const std::optional<RecordedJob>& unfinished = record_->unfinished_job();
    if (!unfinished) return;
    // One that runs now, in another program, holds the record's folder.
    if (lock_job_folders(fs_, {record_folder(fs_, record_->path())}, "varnholt").refusal) return;
    std::string names;
    for (const RecordedStep& s : unfinished->steps)
        if (!s.done) names += (names.empty() ? "" : ", ") + s.name;
    log("Ein Vorgang vom " + unfinished->started + " (" + unfinished->program + ", Prozess " +
            std::to_string(unfinished->process) + ") wurde nicht beendet" +
            (names.empty() ? std::string(".") : "; halb erledigt: " + names + ". 🔧 Reparieren bringt sie in Ordnung."),
        LogLevel::warn);
}

PathValue& Varnholt::var(std::string_view key) const {
    for (const auto& [k, value] : vars)
        if (k == key) return *value;
    throw std::out_of_range("no path value " + std::string(key));
}

void Varnholt::save_config() {
    for (const auto& [key, value] : vars) paths.set_text(key, value->utf8());
    try {
        write_config(fs_, paths);
    } catch (const FsError&) {
        // Nothing to tell: the entries keep their texts and the next change writes again.
    }
}

void Varnholt::refresh_all() {
    if (is_running) return;
    std::vector<ScanFolders> folders;
    for (const PathPair& pair : PATH_PAIRS)
        folders.push_back({pair.id, var(pair.source_key).utf8(), var(pair.destination_key).utf8()});
    show_rows(scan_all(fs_, folders));
}

void Varnholt::show_rows(const std::vector<ModRow>& rows) {
    summaries_->forget();
    tree->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const ModRow& row : rows) items.append(make_row_item(row));
    tree->addTopLevelItems(items);  // one insertion for the view, not one per row
    tree->clearSelection();
}

void Varnholt::browse(PathValue& value) {
    std::string_view key;
    for (const auto& [k, v] : vars)
        if (v == &value) key = k;
    const QString chosen = hooks_.choose_folder(this, chooser_start(found_folders_, key, value.text()));
    if (chosen.isEmpty()) return;
    value.set_text(QString::fromStdString(winpath::normalise(chosen.toStdString())));
    refresh_all();
}

std::vector<ContainerRef> Varnholt::selected_containers() const {
    std::vector<ContainerRef> containers;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->isSelected()) containers.push_back(container_of(*item));
    }
    return containers;
}

}  // namespace varnholt
