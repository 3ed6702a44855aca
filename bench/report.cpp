#include "report.h"

#include <cstdio>

namespace varnholt::bench {

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string timing_cell(const std::optional<Timing>& t) {
    if (!t || t->rounds == 0) return "-";
    return format("%.1f", t->median_ms) + format(" (%.1f)", t->spread_ms);
}

std::string optional_cell(const std::optional<double>& v, const char* pattern) {
    return v ? format(pattern, *v) : "-";
}

}  // namespace

std::optional<double> Figure::ratio() const {
    if (!baseline || baseline->median_ms <= 0) return std::nullopt;
    return timing.median_ms / baseline->median_ms;
}

void print_report(const std::vector<Figure>& figures) {
    std::printf("\n%-22s %-16s %-26s %-18s %6s %-14s %-22s %10s\n", "figure", "ms (spread)", "baseline",
                "ms (spread)", "ratio", "target", "calls/unit", "peak RSS");
    for (const Figure& f : figures) {
        const std::string calls = f.syscalls_per ? format("%.2f", *f.syscalls_per) + " /" + f.per : "-";
        const std::string base_calls = f.baseline_syscalls_per ? format(" (%.2f)", *f.baseline_syscalls_per) : "";
        const std::string rss = f.peak_rss_kb ? std::to_string(*f.peak_rss_kb) + " kB" : "-";
        std::printf("%-22s %-16s %-26s %-18s %6s %-14s %-22s %10s\n", f.name.c_str(), timing_cell(f.timing).c_str(),
                    f.baseline_name.empty() ? "-" : f.baseline_name.c_str(), timing_cell(f.baseline).c_str(),
                    optional_cell(f.ratio(), "%.2f").c_str(), f.target.empty() ? "-" : f.target.c_str(),
                    (calls + base_calls).c_str(), rss.c_str());
        if (!f.note.empty()) std::printf("%-22s   %s\n", "", f.note.c_str());
    }
    std::printf("\n(median of the rounds, in brackets the spread from fastest to slowest; calls/unit: "
                "system calls per file or container, the baseline's in brackets)\n\n");

    for (const Figure& f : figures) {
        std::printf("BENCH name=%s", f.name.c_str());
        if (f.timing.rounds > 0)
            std::printf(" median_ms=%.2f spread_ms=%.2f rounds=%d", f.timing.median_ms, f.timing.spread_ms,
                        f.timing.rounds);
        if (f.baseline)
            std::printf(" baseline_median_ms=%.2f baseline_spread_ms=%.2f", f.baseline->median_ms,
                        f.baseline->spread_ms);
        if (const auto r = f.ratio()) std::printf(" ratio=%.3f", *r);
        if (f.syscalls_per) std::printf(" syscalls_per_%s=%.3f", f.per.c_str(), *f.syscalls_per);
        if (f.baseline_syscalls_per)
            std::printf(" baseline_syscalls_per_%s=%.3f", f.per.c_str(), *f.baseline_syscalls_per);
        if (f.peak_rss_kb) std::printf(" peak_rss_kb=%ld", *f.peak_rss_kb);
        for (const auto& [key, value] : f.extra) std::printf(" %s=%s", key.c_str(), value.c_str());
        std::printf("\n");
    }
}

}  // namespace varnholt::bench
