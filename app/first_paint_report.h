#pragma once

class QTreeWidget;

namespace varnholt {

// For the benchmark of the window's start: with VARNHOLT_REPORT_FIRST_ROWS_PAINT set, once
// the list has painted with at least one row this prints "first_rows_paint_ns=N rows=N" (N
// on the steady clock, CLOCK_MONOTONIC on Linux) to the standard output and quits. Without the
// variable it does nothing at all.
void report_first_rows_paint(QTreeWidget* tree);

}  // namespace varnholt
