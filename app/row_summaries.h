#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "mods/activation_record.h"
#include "mods/container_list.h"
#include "platform/file_system.h"

class QTreeWidget;

namespace varnholt {

// The list's tool tips: a row's verify summary, worked out on a worker thread of its own when
// the pointer rests on the row, kept until the next rescan, and shown once it is in while the
// pointer still rests there. A verify reads every file of the container and its game folders,
// so it never runs on the UI thread. A child of the list, which it serves; the window's going
// waits for a verify under way.
class RowSummaries : public QObject {
    Q_OBJECT
public:
    RowSummaries(FileSystem& fs, QTreeWidget& tree);
    ~RowSummaries() override;
    RowSummaries(const RowSummaries&) = delete;
    RowSummaries& operator=(const RowSummaries&) = delete;

    // The row's summary; empty until it is in.
    QString text(const std::string& row_id) const;
    // Asks for the row's summary over the containers of `texts`, unless it is under way. Only
    // the last row asked for waits its turn: the pointer has left the others.
    void request(const std::string& row_id, const ContainerRef& container, const PathTexts& texts,
                 std::optional<ActivationRecord> record);
    // Drops every summary, and those under way when they come in: the list was rescanned.
    void forget();

private:
    struct Request {
        std::string row_id;
        ContainerRef container;
        PathTexts texts;
        std::optional<ActivationRecord> record;
        int generation;
    };

    void work();
    void arrived(const std::string& row_id, int generation, const QString& text);

    FileSystem& fs_;
    QTreeWidget& tree_;
    // The UI thread's own.
    std::map<std::string, QString> texts_;  // row id -> summary
    std::string pending_;                   // the row whose summary is asked for
    int generation_ = 0;                    // counts rescans; older summaries are dropped
    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> next_;
    bool stopping_ = false;
    std::thread worker_;  // started at the first request
};

}  // namespace varnholt
