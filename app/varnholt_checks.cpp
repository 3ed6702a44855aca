/*
 * Gives the window's list its context menu, keyboard access to that menu and row tool tips, and
 * runs the menu's verify, preview and repair over the selected rows. build_row_menu wires up the
 * menu, installs the window as event filter on the list and its viewport, and creates the
 * RowSummaries child that eventFilter, row_summary and request_summary use. A tool-tip event shows
 * a ready summary or asks RowSummaries for one. Each menu entry goes through start_worker to
 * run_check on the worker thread, which reloads the record, lists the containers from the path
 * texts and logs through the job host.
 */
#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>

#include "check_lines.h"
#include "mod_rows.h"
#include "mods/container_list.h"
#include "mods/job_plan.h"
#include "mods/mod_scan.h"
#include "mods/repair.h"
#include "mods/verify.h"
#include "row_summaries.h"
#include "set_lines.h"
#include "varnholt.h"

namespace varnholt {

namespace {

// Passed to run_check as an int, which picks the branch that runs.
enum Check { verify_check, preview_check, repair_check };

void log_all(JobHost& host, const JobMessages& lines) {
    for (const JobMessage& m : lines) host.log(m.text, m.level);
}

// A repair's steps in the window's log: each step's line (or its failures), then a summary
// per container.
class LoggedRepair final : public RepairListener {
public:
    explicit LoggedRepair(JobHost& host) : host_(host) {}

    // A step with errors logs only its errors; otherwise it logs its one repair line.
    void step_done(const RepairStep& step, const JobMessages& errors) override {
        log_all(host_, errors.empty() ? JobMessages{repair_line(step)} : errors);
    }
    void container_done(const Container& c, int mended, int left, int failed) override {
        // A container with nothing mended, left or failed gets a single success line instead of
        // counts.
        if (mended + left + failed == 0) {
            host_.log(c.name + ": nichts zu reparieren", LogLevel::success);
            return;
        }
        std::string summary = c.name + ": " + std::to_string(mended) + " repariert, " + std::to_string(left) + " belassen";
        if (failed > 0) summary += ", " + std::to_string(failed) + " fehlgeschlagen";
        // For example, 3 mended, 1 left and 0 failed logs "NAME: 3 repariert, 1 belassen" as a
        // warning; the line is a success only when left and failed are both 0.
        host_.log(summary, left + failed == 0 ? LogLevel::success : LogLevel::warn);
    }

private:
    JobHost& host_;
};

}  // namespace

void Varnholt::build_row_menu() {
    row_menu = new QMenu(tree);
    row_menu->setAccessibleName(QStringLiteral("Container-Menü"));
    act_verify = row_menu->addAction(QStringLiteral("🔍 Prüfen"), this, &Varnholt::start_verify);
    act_preview = row_menu->addAction(QStringLiteral("👁 Vorschau"), this, &Varnholt::start_preview);
    act_repair = row_menu->addAction(QStringLiteral("🔧 Reparieren"), this, &Varnholt::start_repair);
    // With CustomContextMenu, a right-click emits customContextMenuRequested with a position in
    // viewport coordinates, which show_row_menu maps to global coordinates.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &Varnholt::show_row_menu);
    // Key presses arrive at the list and tool-tip events at its viewport, so both need the filter.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    // Parented to the list, so it is destroyed with it.
    summaries_ = new RowSummaries(fs_, *tree);
}

void Varnholt::show_row_menu(const QPoint& pos) {
    const bool any = !tree->selectedItems().isEmpty();
    // Without a selection the entries are disabled, not hidden.
    for (QAction* action : {act_verify, act_preview, act_repair}) action->setEnabled(any);
    row_menu->popup(tree->viewport()->mapToGlobal(pos));
}

bool Varnholt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree && event->type() == QEvent::KeyPress) {
        // The keyboard's menu key, or Shift+F10: the menu opens at the current row.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            const QTreeWidgetItem* current = tree->currentItem();
            // visualItemRect is in viewport coordinates, as show_row_menu expects; without a
            // current item the menu opens at the viewport's corner.
            show_row_menu(current ? tree->visualItemRect(current).center() : QPoint(0, 0));
            return true;
        }
    }
    if (watched == tree->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTreeWidgetItem* item = tree->itemAt(help->pos());
        // Off any row, the event passes on unfiltered.
        if (!item) return false;
        const std::string id = row_id_of(*item);
        const QString text = row_summary(id);
        // With no summary yet, any tip shown is hidden and a summary is requested;
        // RowSummaries::arrived shows it if the pointer is still on the row.
        if (text.isEmpty()) {
            QToolTip::hideText();
            request_summary(id, container_of(*item));
        } else {
            QToolTip::showText(help->globalPos(), text, tree->viewport());
        }
        // Consumed in both cases, so Qt shows no tip of its own.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString Varnholt::row_summary(const std::string& row_id) const {
    const QString summary = summaries_ ? summaries_->text(row_id) : QString();
    const std::string sets = sets_line(sets_->sets(), row_id);
    // The sets line is added only to a non-empty summary, so no tip appears before the verify is
    // in.
    return summary.isEmpty() || sets.empty() ? summary : summary + QStringLiteral("\n") + QString::fromStdString(sets);
}

void Varnholt::request_summary(const std::string& row_id, const ContainerRef& container) {
    PathTexts texts;
    for (const PathPair& pair : PATH_PAIRS)
        texts[static_cast<std::size_t>(pair.id)] = {var(pair.source_key).utf8(), var(pair.destination_key).utf8()};
    summaries_->request(row_id, container, texts, record_->known_snapshot());
}

void Varnholt::start_verify() {
    start_worker([this](const std::vector<ContainerRef>& rows) { run_check(rows, verify_check); });
}

void Varnholt::start_preview() {
    start_worker([this](const std::vector<ContainerRef>& rows) { run_check(rows, preview_check); });
}

void Varnholt::start_repair() {
    start_worker([this](const std::vector<ContainerRef>& rows) { run_check(rows, repair_check); });
}

void Varnholt::run_check(const std::vector<ContainerRef>& rows, int check) {
    JobHost& host = job_.host();
    // Reloaded before listing, so the check sees the record as the file now holds it.
    record_->reload();
    try {
        const ContainerList all = list_containers(fs_, read_path_texts(host));
        record_->guess(all);
        std::vector<const Container*> chosen;
        for (const ContainerRef& ref : rows)
            if (const Container* c = find_container(all, ref)) chosen.push_back(c);
        if (check == preview_check) {
            log_all(host, preview_lines(plan_job(fs_, all, entries_of(chosen, JobMode::link), &record_->record())));
        } else if (check == verify_check) {
            // The index is built over every listed container, not only the chosen ones.
            ContainerIndex owners(all);
            for (const Verdict& v : verify_containers(fs_, owners, chosen, record_->known_record())) {
                log_all(host, verify_lines(v));
                if (const auto shape = shape_line(fs_, *v.container)) host.log(shape->text, shape->level);
            }
        } else {
            LoggedRepair logged(host);
            RepairControl control;
            // The repair runs under the job's file-step lock and writes to the record as its
            // journal.
            control.file_step_lock = &job_.file_step_lock();
            control.journal = record_.get();
            repair_containers(fs_, all, chosen, RepairOptions{}, logged, control);
        }
    } catch (const std::exception& e) {
        // A throw ends the check early; the error is logged, and the closing line still follows.
        host.log(error_line("Vorgang", e.what()).text, LogLevel::error);
    }
    host.log("Vorgang abgeschlossen.", LogLevel::success);
}

}  // namespace varnholt
