#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timing.h"

namespace varnholt::bench {

// A target a figure has to meet: its measured value at most `limit`.
struct Goal {
    std::string what;    // "verify 10000 files / find -type l -printf", for the targets table
    std::string limit_text;  // "<= 1.0 x", "<= 16384 kB"
    double limit = 0;
    double measured = 0;
    std::string floor;   // what stops it, where known
    bool met() const { return measured <= limit; }
};

// One line of the result table: one contender at one step and size.
struct Figure {
    std::string name;       // machine-readable: link_10000_core, unlink_long_10000_find, ...
    std::string group;      // the table's first column: "link 10000", "unlink long 10000", ...
    std::string contender;  // "core job", "cp -rs", ...
    Timing timing;
    double units = 0;       // files (or containers) of the step, for the time per unit
    std::string per = "file";
    std::optional<double> ratio;  // median over the group's baseline's median
    std::optional<double> file_calls_per;
    std::optional<double> syscalls_per;
    std::optional<long> peak_rss_kb;
    std::string target;     // the ratio or count it has to meet, as text
    std::string note;       // e.g. the file calls per unit by name
    std::vector<std::pair<std::string, std::string>> extra;  // further key=value pairs
    std::vector<Goal> goals;
};

// Sets every figure's ratio to the median of the figure of its group whose contender is
// `baseline`, where there is one.
void set_ratios(std::vector<Figure>& figures, const std::string& group, const std::string& baseline);

// The table for people, then one "BENCH name=... key=value ..." line per figure.
void print_report(const std::vector<Figure>& figures, const std::string& legend);

// Every goal of the figures, one line each: what, its limit, the measured value, "met" or
// "not met" (with the floor that stops it, where known), then one "TARGET ..." line each.
void print_targets(const std::vector<Figure>& figures);

// A number for a key=value pair.
std::string number_text(double value, const char* pattern = "%.3f");

}  // namespace varnholt::bench
