#pragma once

#include <string>

#include "mods/mod_scan.h"

class QTreeWidgetItem;

namespace varnholt {

// The list's columns.
enum ModColumn { status_column, cat_column, name_column, column_count };

// A list row for a scanned container: its status text, category and name, tagged `active`
// ("● AKTIV", green, bold) or `free` ("○ BEREIT", grey), carrying its row id and the
// container it stands for.
QTreeWidgetItem* make_row_item(const ModRow& row);

std::string row_id_of(const QTreeWidgetItem& item);
ContainerRef container_of(const QTreeWidgetItem& item);

}  // namespace varnholt
