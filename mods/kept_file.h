#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace varnholt {

// Reading and setting aside the files that Varnholt keeps beside the settings.

struct KeptBytes {
    enum class State {
        missing,     // nothing there: none was written yet
        read,        // `bytes` holds the file
        too_large,   // larger than the limit: no such file of ours
        unreadable,  // a folder, or a read that failed (`error` says why)
    };
    State state = State::missing;
    std::string bytes;
    std::string error;
};

// The regular file at `path`, of at most `limit` bytes.
KeptBytes read_kept_file(FileSystem& fs, const std::string& path, std::size_t limit);

// Renames a damaged file to "PATH.beschaedigt-YYYYMMDD-HHMMSS", the time taken from `now`
// ("YYYY-MM-DD HH:MM:SS"), and answers that name; throws FsError when it cannot.
std::string set_aside(FileSystem& fs, const std::string& path, const std::string& now);

}  // namespace varnholt
