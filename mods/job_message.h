#pragma once

#include <string>
#include <vector>

#include "mods/log_level.h"

namespace varnholt {

// One line for the activity log: its level and its text.
struct JobMessage {
    LogLevel level;
    std::string text;
    bool operator==(const JobMessage&) const = default;
};

using JobMessages = std::vector<JobMessage>;

// "Fehler bei {name}: {description}", the error line for one file or folder.
JobMessage error_line(const std::string& name, const std::string& description);

}  // namespace varnholt
