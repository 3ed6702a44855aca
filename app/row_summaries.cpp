/*
 * Computes a list row's verify summary on one worker thread and hands it back to the UI thread for
 * the row's tool tip. request() puts a single Request in next_ under mutex_ and starts the worker
 * at the first call. work() takes the request, runs the verify and posts the text to arrived(),
 * which stores it in texts_ and shows it if the pointer still rests on that row. forget() raises
 * generation_ so that results begun before a rescan are dropped, and the destructor sets stopping_
 * and joins the worker.
 */
#include "row_summaries.h"

#include <QCursor>
#include <QToolTip>
#include <QTreeWidget>
#include <exception>

#include "check_lines.h"
#include "mod_rows.h"
#include "mods/verify.h"
#include "ui_thread_call.h"

namespace varnholt {

RowSummaries::RowSummaries(FileSystem& fs, QTreeWidget& tree) : QObject(&tree), fs_(fs), tree_(tree) {}

RowSummaries::~RowSummaries() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that the worker's wait predicate sees it. A verify under way
        // finishes first, then the worker returns at its next wait, and join waits for that.
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

QString RowSummaries::text(const std::string& row_id) const {
    const auto found = texts_.find(row_id);
    return found == texts_.end() ? QString() : found->second;
}

void RowSummaries::request(const std::string& row_id, const ContainerRef& container, const PathTexts& texts,
                           std::optional<ActivationRecord> record) {
    // A repeated ask for the row already pending is dropped, so tool-tip events while the pointer
    // rests there do not queue the same verify again.
    if (pending_ == row_id) return;
    pending_ = row_id;
    {
        const std::lock_guard lock(mutex_);
        // Replaces any request the worker has not taken yet, so only the latest row waits; the
        // request carries the current generation_.
        next_ = Request{row_id, container, texts, std::move(record), generation_};
    }
    wake_.notify_one();
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
}

void RowSummaries::forget() {
    texts_.clear();
    pending_.clear();
    // Results still under way carry the old generation, and arrived() discards them.
    ++generation_;
    const std::lock_guard lock(mutex_);
    next_.reset();
}

void RowSummaries::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // stopping_ is tested first, so a request still queued at destruction never runs.
        wake_.wait(lock, [this] { return stopping_ || next_; });
        if (stopping_) return;
        const Request asked = std::move(*next_);
        next_.reset();
        // The verify runs without the lock, so request() and forget() never wait for it.
        lock.unlock();
        std::string text;
        try {
            const ContainerList all = list_containers(fs_, asked.texts);
            if (const Container* c = find_container(all, asked.container)) {
                text = summary_text(verify_container(fs_, all, *c, asked.record ? &*asked.record : nullptr));
                if (const auto shape = shape_line(fs_, *c)) text.append("\n").append(shape->text);
            }
        } catch (const std::exception& e) {
            // The failure's message becomes the tool tip's text.
            text = e.what();
        }
        post_to_ui_thread(this, [this, row_id = asked.row_id, generation = asked.generation,
                                 text = QString::fromStdString(text)] { arrived(row_id, generation, text); });
        lock.lock();
    }
}

void RowSummaries::arrived(const std::string& row_id, int generation, const QString& text) {
    if (generation != generation_) return;  // a rescan came in between
    if (pending_ == row_id) pending_.clear();
    texts_[row_id] = text;
    // The tip shows only if the pointer is still over this row's item in the viewport; otherwise
    // the text waits in texts_ for the next tool-tip event.
    const QPoint at = tree_.viewport()->mapFromGlobal(QCursor::pos());
    const QTreeWidgetItem* item = tree_.itemAt(at);
    if (item && row_id_of(*item) == row_id && tree_.viewport()->underMouse())
        QToolTip::showText(QCursor::pos(), text, tree_.viewport());
}

}  // namespace varnholt
