#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "settings/path_table.h"

namespace varnholt {

// One container as the list shows it.
struct ModRow {
    std::string id;        // "SavedGames|MyMod": category, "|", container name
    std::string category;
    std::string name;
    bool active = false;
    bool operator==(const ModRow&) const = default;
};

std::string row_id(std::string_view category, std::string_view name);

// The containers of one source folder: every entry that is a folder (following links), in
// code-point order of the names, each with its state probed against `destination`. No rows
// when either text is empty, when nothing exists at `source`, or when it cannot be listed.
std::vector<ModRow> scan_source(FileSystem& fs, std::string_view category, const std::string& source,
                                const std::string& destination);

}  // namespace varnholt
