/*
 * Builds the error-level log line for one file or folder.
 */
#include "mods/job_message.h"

namespace varnholt {

JobMessage error_line(const std::string& name, const std::string& description) {
    return {LogLevel::error, "Fehler bei " + name + ": " + description};
}

}  // namespace varnholt
