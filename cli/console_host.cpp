/*
 * Connects a job's host calls to the console. Log lines go to standard output with the local time,
 * the progress bar is hidden around each line so the two don't mix, and pair texts are read from
 * the settings by the pair's keys.
 */
#include "console_host.h"

#include <cstdio>

#include "interrupt.h"
#include "mods/log_text.h"
#include "platform/this_process.h"
#include "settings/path_table.h"

namespace varnholt::cli {

void print_log_line(const std::string& message, LogLevel level) {
    const std::tm local = local_clock_now();
    const std::string line = log_text_line(local.tm_hour, local.tm_min, local.tm_sec, level, message);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void ConsoleHost::log(const std::string& message, LogLevel level) {
    bar_.hide();
    print_log_line(message, level);
    bar_.show();
}

PairTexts ConsoleHost::read_pair(PairId id) {
    const PathPair& pair = path_pair(id);
    return {settings_.text(pair.source_key), settings_.text(pair.destination_key)};
}

// A link refused for lack of the right also stops the job, as a signal does.
bool ConsoleHost::stop_requested() { return interrupt_requested() || links_.refused(); }

}  // namespace varnholt::cli
