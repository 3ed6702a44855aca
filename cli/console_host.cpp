#include "console_host.h"

#include <cstdio>
#include <ctime>

#include "interrupt.h"
#include "mods/log_text.h"
#include "settings/path_table.h"

namespace varnholt::cli {

void print_log_line(const std::string& message, LogLevel level) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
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

bool ConsoleHost::stop_requested() { return interrupt_requested() || links_.refused(); }

}  // namespace varnholt::cli
