/*
 * Turns drags onto a watched widget into lists of archive paths. The constructor makes this object
 * the widget's event filter, and eventFilter checks each drag and drop through archives_of. Only a
 * drop whose files all pass reaches dropped_. Enter, move and drop events are always consumed
 * here, so the widget itself never handles them.
 */
#include "archive_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "mods/import_plan.h"

namespace varnholt {

namespace {

// The archives' paths in UTF-8; none unless every one is a local archive.
std::vector<std::string> archives_of(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        const std::string path = url.toLocalFile().toStdString();
        // One remote URL or one non-archive name empties the whole result, so a drag of two
        // archives and a text file is refused as a whole rather than imported in part.
        if (!url.isLocalFile() || !is_archive_name(path)) return {};
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

// The filter is parented to the watched widget, so it is deleted with it.
ArchiveDrop::ArchiveDrop(QWidget* watched, std::function<void(std::vector<std::string>)> dropped)
    : QObject(watched), dropped_(std::move(dropped)) {
    watched->setAcceptDrops(true);
    watched->installEventFilter(this);
}

bool ArchiveDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (archives_of(drag->mimeData()).empty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> archives = archives_of(drop->mimeData());
            if (archives.empty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            dropped_(std::move(archives));
            return true;
        }
        default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace varnholt
