#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timing.h"

namespace varnholt::bench {

// One line of the result table: a contender against its baseline.
struct Figure {
    std::string name;            // machine-readable: link_20000, unlink_20000, ...
    std::string baseline_name;   // "cp -rs", ...; empty when there is no baseline
    Timing timing;
    std::optional<Timing> baseline;
    std::string per;             // "file" or "container": what the system calls are counted per
    std::optional<double> syscalls_per;
    std::optional<double> baseline_syscalls_per;
    std::optional<long> peak_rss_kb;
    std::string target;          // the ratio or count it has to meet, as text
    std::string note;            // e.g. the system calls per unit by name
    std::vector<std::pair<std::string, std::string>> extra;  // further key=value pairs

    std::optional<double> ratio() const;
};

// The table for people, then one "BENCH name=... key=value ..." line per figure.
void print_report(const std::vector<Figure>& figures);

}  // namespace varnholt::bench
