#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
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
#include "varnholt.h"
#include "window_job_host.h"

namespace varnholt {

namespace {

enum Check { verify_check, preview_check, repair_check };

// The pair texts as they were when a summary was asked for, for a thread that may not wait
// for the window.
class FixedTextsHost final : public JobHost {
public:
    explicit FixedTextsHost(std::map<PairId, PairTexts> texts) : texts_(std::move(texts)) {}
    void log(const std::string&, LogLevel) override {}
    void set_progress_maximum(int) override {}
    void set_progress_value(int) override {}
    PairTexts read_pair(PairId pair) override { return texts_[pair]; }

private:
    std::map<PairId, PairTexts> texts_;
};

void log_all(JobHost& host, const JobMessages& lines) {
    for (const JobMessage& m : lines) host.log(m.text, m.level);
}

}  // namespace

void Varnholt::build_row_menu() {
    row_menu = new QMenu(tree);
    row_menu->setAccessibleName(QStringLiteral("Container-Menü"));
    act_verify = row_menu->addAction(QStringLiteral("🔍 Prüfen"), this, &Varnholt::start_verify);
    act_preview = row_menu->addAction(QStringLiteral("👁 Vorschau"), this, &Varnholt::start_preview);
    act_repair = row_menu->addAction(QStringLiteral("🔧 Reparieren"), this, &Varnholt::start_repair);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &Varnholt::show_row_menu);
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

void Varnholt::show_row_menu(const QPoint& pos) {
    const bool any = !tree->selectedItems().isEmpty();
    for (QAction* action : {act_verify, act_preview, act_repair}) action->setEnabled(any);
    row_menu->popup(tree->viewport()->mapToGlobal(pos));
}

bool Varnholt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree && event->type() == QEvent::KeyPress) {
        // The keyboard's menu key, or Shift+F10: the menu opens at the current row.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            const QTreeWidgetItem* current = tree->currentItem();
            show_row_menu(current ? tree->visualItemRect(current).center() : QPoint(0, 0));
            return true;
        }
    }
    if (watched == tree->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTreeWidgetItem* item = tree->itemAt(help->pos());
        if (!item) return false;
        const std::string id = row_id_of(*item);
        const QString text = row_summary(id);
        if (text.isEmpty()) {
            QToolTip::hideText();
            request_summary(id, container_of(*item));
        } else {
            QToolTip::showText(help->globalPos(), text, tree->viewport());
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString Varnholt::row_summary(const std::string& row_id) const {
    const auto found = summaries_.find(row_id);
    return found == summaries_.end() ? QString() : found->second;
}

void Varnholt::request_summary(const std::string& row_id, const ContainerRef& container) {
    if (summary_pending_ == row_id) return;
    summary_pending_ = row_id;
    std::map<PairId, PairTexts> texts;
    for (const PathPair& pair : PATH_PAIRS)
        texts[pair.id] = {var(pair.source_key).utf8(), var(pair.destination_key).utf8()};
    const int generation = summary_generation_;
    // A verify reads every file of the container and its game folders: never on this thread.
    summary_pool_.start([this, row_id, container, generation, texts = std::move(texts)] {
        std::string text;
        try {
            FixedTextsHost host(texts);
            const ContainerList all = list_containers(fs_, host);
            if (const Container* c = find_container(all, container)) text = summary_text(verify_container(fs_, all, *c));
        } catch (const std::exception& e) {
            text = e.what();
        }
        QMetaObject::invokeMethod(
            this,
            [this, row_id, generation, text = QString::fromStdString(text)] {
                if (generation != summary_generation_) return;  // a rescan came in between
                summary_pending_.clear();
                summaries_[row_id] = text;
                // Shown only when the pointer still rests on that row.
                const QPoint at = tree->viewport()->mapFromGlobal(QCursor::pos());
                const QTreeWidgetItem* item = tree->itemAt(at);
                if (item && row_id_of(*item) == row_id && tree->viewport()->underMouse())
                    QToolTip::showText(QCursor::pos(), text, tree->viewport());
            },
            Qt::QueuedConnection);
    });
}

void Varnholt::forget_summaries() {
    summaries_.clear();
    summary_pending_.clear();
    ++summary_generation_;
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
    is_running = true;
    WindowJobHost host(*this);
    try {
        const ContainerList all = list_containers(fs_, host);
        std::vector<const Container*> chosen;
        for (const ContainerRef& ref : rows)
            if (const Container* c = find_container(all, ref)) chosen.push_back(c);
        if (check == preview_check) {
            log_all(host, preview_lines(plan_job(fs_, all, chosen, JobMode::link)));
        } else {
            for (const Container* c : chosen) {
                const Verdict verdict = verify_container(fs_, all, *c);
                if (check == verify_check) {
                    log_all(host, verify_lines(verdict));
                    continue;
                }
                const std::vector<RepairStep> steps = plan_repair(verdict, RepairOptions{});
                int mended = 0;
                int left = 0;
                for (const RepairStep& step : steps) {
                    JobMessages errors;
                    if (step.action == RepairAction::leave) {
                        ++left;
                    } else {
                        const std::lock_guard one_step(file_step_lock_);  // see closeEvent
                        errors = apply_repair_step(fs_, step);
                        if (errors.empty()) ++mended;
                    }
                    if (errors.empty()) errors.push_back(repair_line(step));
                    log_all(host, errors);
                }
                const int failed = static_cast<int>(steps.size()) - mended - left;
                std::string summary = c->name + ": " + std::to_string(mended) + " repariert, " + std::to_string(left) +
                                      " belassen";
                if (failed > 0) summary += ", " + std::to_string(failed) + " fehlgeschlagen";
                if (steps.empty()) summary = c->name + ": nichts zu reparieren";
                host.log(summary, left + failed == 0 ? LogLevel::success : LogLevel::warn);
            }
        }
    } catch (const std::exception& e) {
        host.log(error_line("Vorgang", e.what()).text, LogLevel::error);
    }
    host.log("Vorgang abgeschlossen.", LogLevel::success);
    end_worker(host);
}

}  // namespace varnholt
