/*
 * Turns a run's figures into a fixed-width table for people, then one BENCH line per figure for
 * scripts, and lists every goal with a TARGET line each. set_ratios has to run before print_report
 * for the ratio column to be filled. A figure with no timed rounds shows "-" in its timing columns
 * and leaves out its timing keys.
 */
#include "report.h"

#include <cstdio>

namespace varnholt::bench {

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    // Text longer than 63 characters is cut off by snprintf.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string optional_cell(const std::optional<double>& v, const char* pattern) {
    // An empty optional prints as "-".
    return v ? format(pattern, *v) : "-";
}

}  // namespace

std::string number_text(double value, const char* pattern) { return format(pattern, value); }

void set_ratios(std::vector<Figure>& figures, const std::string& group, const std::string& baseline) {
    const Figure* base = nullptr;
    for (const Figure& f : figures)
        if (f.group == group && f.contender == baseline) base = &f;
    // With no baseline, or a baseline median of zero or less, no ratio is set, so no division by
    // zero happens.
    if (!base || base->timing.median_ms <= 0) return;
    const double base_ms = base->timing.median_ms;
    for (Figure& f : figures)
        if (f.group == group && f.timing.rounds > 0) f.ratio = f.timing.median_ms / base_ms;
}

void print_report(const std::vector<Figure>& figures, const std::string& legend) {
    std::printf("\n%-20s %-28s %9s %-19s %8s %6s %-12s %10s %6s %10s\n", "figure", "contender", "median ms",
                "(min-max)", "us/unit", "ratio", "target", "file calls", "calls", "peak RSS");
    std::string group;
    for (const Figure& f : figures) {
        // A blank line goes in only where the group changes, so the figures of a group must be
        // next to each other to print as one block.
        if (!group.empty() && f.group != group) std::printf("\n");
        group = f.group;
        const bool timed = f.timing.rounds > 0;
        const std::string median = timed ? format("%.1f", f.timing.median_ms) : "-";
        const std::string range =
            timed ? format("(%.1f", f.timing.min_ms) + format("-%.1f)", f.timing.max_ms) : "";
        const std::string per_unit =
            timed && f.units > 0 ? format("%.2f", f.timing.median_ms * 1000.0 / f.units) : "-";
        const std::string rss = f.peak_rss_kb ? std::to_string(*f.peak_rss_kb) + " kB" : "-";
        std::printf("%-20s %-28s %9s %-19s %8s %6s %-12s %10s %6s %10s\n", f.group.c_str(), f.contender.c_str(),
                    median.c_str(), range.c_str(), per_unit.c_str(), optional_cell(f.ratio, "%.2f").c_str(),
                    f.target.empty() ? "-" : f.target.c_str(), optional_cell(f.file_calls_per, "%.2f").c_str(),
                    optional_cell(f.syscalls_per, "%.2f").c_str(), rss.c_str());
        if (!f.note.empty()) std::printf("%-20s   %s\n", "", f.note.c_str());
    }
    std::printf("\n%s\n\n", legend.c_str());

    for (const Figure& f : figures) {
        std::printf("BENCH name=%s", f.name.c_str());
        if (f.timing.rounds > 0) {
            std::printf(" median_ms=%.2f min_ms=%.2f max_ms=%.2f spread_ms=%.2f rounds=%d", f.timing.median_ms,
                        f.timing.min_ms, f.timing.max_ms, f.timing.spread_ms, f.timing.rounds);
            // The key is named after `per`, such as us_per_file or us_per_container.
            if (f.units > 0) std::printf(" us_per_%s=%.3f", f.per.c_str(), f.timing.median_ms * 1000.0 / f.units);
        }
        if (f.ratio) std::printf(" ratio=%.3f", *f.ratio);
        if (f.file_calls_per) std::printf(" file_calls_per_%s=%.3f", f.per.c_str(), *f.file_calls_per);
        if (f.syscalls_per) std::printf(" syscalls_per_%s=%.3f", f.per.c_str(), *f.syscalls_per);
        if (f.peak_rss_kb) std::printf(" peak_rss_kb=%ld", *f.peak_rss_kb);
        // Extra pairs print in the order they were added.
        for (const auto& [key, value] : f.extra) std::printf(" %s=%s", key.c_str(), value.c_str());
        std::printf("\n");
    }
}

void print_targets(const std::vector<Figure>& figures) {
    std::vector<const Goal*> goals;
    for (const Figure& f : figures)
        for (const Goal& g : f.goals) goals.push_back(&g);
    if (goals.empty()) return;
    std::printf("\ntargets\n%-80s %-12s %10s  %s\n", "target", "limit", "measured", "result");
    int met = 0;
    for (const Goal* g : goals) {
        met += g->met() ? 1 : 0;
        std::string result = g->met() ? "met" : "not met";
        // The floor is shown only for a missed goal.
        if (!g->met() && !g->floor.empty()) result += " (floor: " + g->floor + ")";
        std::printf("%-80s %-12s %10s  %s\n", g->what.c_str(), g->limit_text.c_str(),
                    format(g->limit >= 100 ? "%.0f" : "%.2f", g->measured).c_str(), result.c_str());
    }
    std::printf("%d of %zu targets met\n\n", met, goals.size());
    for (const Goal* g : goals)
        std::printf("TARGET what=\"%s\" limit=%s measured=%s met=%s\n", g->what.c_str(),
                    format("%g", g->limit).c_str(), format("%.3f", g->measured).c_str(), g->met() ? "yes" : "no");
}

}  // namespace varnholt::bench
