/*
 * Builds list rows from scanned containers and reads them back. make_row_item stores the row id,
 * pair and name under separate item data roles on the status column, and row_id_of and
 * container_of read them from there.
 */
#include "mod_rows.h"

#include <QColor>
#include <QTreeWidgetItem>

#include "nearest_font.h"

namespace varnholt {

namespace {

constexpr int row_height = 28;
constexpr int row_id_role = Qt::UserRole;
// The container as the core names it, so that it never has to be read back from the row id.
constexpr int pair_role = Qt::UserRole + 1;
// The name is stored as UTF-8 bytes in a QByteArray and read back with toStdString, so the core's
// name comes back byte for byte.
constexpr int name_role = Qt::UserRole + 2;

}  // namespace

QTreeWidgetItem* make_row_item(const ModRow& row) {
    const std::string_view category = path_pair(row.ref.pair).category;
    auto* item = new QTreeWidgetItem(QStringList{row.active ? QStringLiteral("● AKTIV") : QStringLiteral("○ BEREIT"),
                                                 QString::fromUtf8(category.data(), static_cast<qsizetype>(category.size())),
                                                 QString::fromStdString(row.ref.name)});
    item->setData(status_column, row_id_role, QString::fromStdString(row_id(row.ref)));
    // The PairId is kept as its int value; container_of casts it back.
    item->setData(status_column, pair_role, static_cast<int>(row.ref.pair));
    item->setData(status_column, name_role, QByteArray::fromStdString(row.ref.name));
    item->setTextAlignment(status_column, Qt::AlignCenter);
    const QColor colour(row.active ? "#2ecc71" : "#95a5a6");
    for (int column = 0; column < column_count; ++column) {
        item->setForeground(column, colour);
        item->setSizeHint(column, QSize(0, row_height));
        // Only active rows get the bold font; free rows keep the list's default font.
        if (row.active) item->setFont(column, nearest_font(QStringLiteral("Segoe UI"), 10, true));
    }
    return item;
}

std::string row_id_of(const QTreeWidgetItem& item) {
    return item.data(status_column, row_id_role).toString().toStdString();
}

ContainerRef container_of(const QTreeWidgetItem& item) {
    return {static_cast<PairId>(item.data(status_column, pair_role).toInt()),
            item.data(status_column, name_role).toByteArray().toStdString()};
}

}  // namespace varnholt
