/*
 * Runs a program under strace with its summary written to a scratch file, and parses that table
 * into a total and counts per call name. count_syscalls produces the counts that file_calls and
 * per_unit_breakdown consume, and is_file_call decides which names count as file calls in both.
 */
#include "syscall_count.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace varnholt::bench {

namespace {

// The summary table of `strace -c`: "% time  seconds  usecs/call  calls  errors  syscall";
// the errors column is empty where there were none.
SyscallCounts parse_summary(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no strace summary in " + file);
    SyscallCounts counts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        // Only table rows start with a number (the percentage), so headers and dash lines are
        // skipped. When the errors column is empty a row has five words, and the calls are the
        // fourth.
        if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) continue;
        const long calls = std::stol(words[3]);
        if (words.back() == "total")
            counts.total = calls;
        else
            counts.by_name[words.back()] = calls;
    }
    // A summary without a total row is taken as no table at all.
    if (counts.total == 0) throw std::runtime_error("empty strace summary in " + file);
    return counts;
}

}  // namespace

bool is_file_call(const std::string& name) {
    static const char* const stems[] = {"open", "close", "stat", "fstat", "lstat", "newfstatat", "statx",
                                        "access", "faccessat", "readlink", "symlink", "link", "unlink",
                                        "rmdir", "mkdir", "rename", "getdents", "chdir", "fchdir", "creat"};
    // Names are matched as prefixes, so openat, getdents64 and unlinkat count too.
    for (const char* stem : stems)
        if (name.rfind(stem, 0) == 0) return true;
    return false;
}

long file_calls(const SyscallCounts& counts) {
    long n = 0;
    for (const auto& [name, calls] : counts.by_name)
        if (is_file_call(name)) n += calls;
    return n;
}

bool can_count_syscalls() { return has_program("strace"); }

SyscallCounts count_syscalls(const std::vector<std::string>& argv, const std::string& scratch_file,
                             std::string* program_output) {
    // With -o the summary stays out of the program's own output, which is returned on its own.
    std::vector<std::string> traced{"strace", "-f", "-c", "-o", scratch_file, "--"};
    traced.insert(traced.end(), argv.begin(), argv.end());
    const std::string out = run_program_output(traced);
    if (program_output) *program_output = out;
    SyscallCounts counts = parse_summary(scratch_file);
    std::remove(scratch_file.c_str());
    return counts;
}

std::string per_unit_breakdown(const SyscallCounts& a, const SyscallCounts& b, double per, bool file_calls_only) {
    std::vector<std::pair<double, std::string>> rows;
    for (const auto& [name, calls] : a.by_name) {
        if (file_calls_only && !is_file_call(name)) continue;
        const auto it = b.by_name.find(name);
        // Names present only in b are not listed. For example, lstat at 2,100 in a and 100 in b
        // with per at 1,000 gives 2.00.
        const long diff = calls - (it == b.by_name.end() ? 0 : it->second);
        if (diff != 0) rows.emplace_back(static_cast<double>(diff) / per, name);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::string text;
    char item[96];
    for (const auto& [value, name] : rows) {
        // Values that would print as 0.00 are left out; when none remain, the text is a dash.
        if (value < 0.005 && value > -0.005) continue;
        std::snprintf(item, sizeof item, "%s%s %.2f", text.empty() ? "" : " ", name.c_str(), value);
        text += item;
    }
    return text.empty() ? "-" : text;
}

}  // namespace varnholt::bench
