#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnholt {

// A source folder of containers, the category it shows in the list, and the game folder
// its containers are linked into. Always gone through in this order.
struct PathPair {
    std::string_view source_key;
    std::string_view category;
    std::string_view destination_key;
};

inline constexpr std::array<PathPair, 2> PATH_PAIRS{{
    {"src_sg", "SavedGames", "dst_sg"},
    {"src_root", "DCS Root", "dst_root"},
}};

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
