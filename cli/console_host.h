#pragma once

#include <string>

#include "link_privilege.h"
#include "mods/link_job.h"
#include "progress_bar.h"
#include "settings/settings_map.h"

namespace varnholt::cli {

// A job's host on the command line: the pair texts from the settings file, the log lines on
// standard output in the window's format, the progress bar on standard error, and a stop on a
// stop request (Ctrl-C, SIGTERM, SIGHUP: see interrupt.h) or once Windows has refused a link
// for lack of the right.
class ConsoleHost final : public JobHost {
public:
    ConsoleHost(const SettingsMap& settings, const LinkPrivilegeWatch& links) : settings_(settings), links_(links) {}

    void log(const std::string& message, LogLevel level) override;
    void set_progress_maximum(int maximum) override { bar_.set_maximum(maximum); }
    void set_progress_value(int value) override { bar_.set_value(value); }
    PairTexts read_pair(PairId pair) override;
    bool stop_requested() override;

    ProgressBar& bar() { return bar_; }

private:
    const SettingsMap& settings_;
    const LinkPrivilegeWatch& links_;
    ProgressBar bar_;
};

// Writes a log line in the window's format with the local time now, to standard output.
void print_log_line(const std::string& message, LogLevel level);

}  // namespace varnholt::cli
