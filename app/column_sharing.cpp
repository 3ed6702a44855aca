#include "column_sharing.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeView>
#include <algorithm>

namespace varnholt {

ColumnSharing::ColumnSharing(QTreeView& tree) : QObject(&tree), tree_(tree) {
    tree.viewport()->installEventFilter(this);
}

bool ColumnSharing::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the list is being destroyed its viewport still gets other events.
    if (event->type() == QEvent::Resize && watched == tree_.viewport()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // The first size the list gets: fill it from the starting widths.
        const int before = resize->oldSize().width() >= 0 ? resize->oldSize().width() : tree_.header()->length();
        share(resize->size().width() - before);
    }
    return false;
}

void ColumnSharing::share(int delta) {
    QHeaderView& header = *tree_.header();
    const int columns = header.count();
    if (columns == 0 || delta == 0) return;
    const int step = delta > 0 ? 1 : -1;
    const int remainder = std::abs(delta % columns);
    for (int i = 0; i < columns; ++i) {
        const int part = delta / columns + (i < remainder ? step : 0);
        header.resizeSection(i, std::max(header.minimumSectionSize(), header.sectionSize(i) + part));
    }
}

}  // namespace varnholt
