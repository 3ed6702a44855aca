#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_places.h"

namespace varnholt {

// DCS World's app id on Steam.
inline constexpr std::string_view DCS_STEAM_APP = "223750";

// How a game folder was found.
enum class FoundBy {
    known_folder,   // below the user's Saved Games folder, as the system names it
    registry,       // the installation path that the game's installer recorded
    steam_library,  // in a Steam library whose manifest of the game names it
    proton_prefix,  // below Saved Games in the game's Proton prefix of a Steam library
};

struct FoundFolder {
    std::string_view key;  // the settings key it serves: dst_sg or dst_root
    std::string path;
    FoundBy found_by;
    // Where exactly: the Saved Games folder; the registry key and value
    // ("HKEY_CURRENT_USER\Software\Eagle Dynamics\DCS World", value "Path"); the Steam library.
    std::string source;
    std::string value;  // the registry value's name; empty for the others
};

// The game's folders on this machine, each one that is a folder once: the per-user folders
// DCS and DCS.openbeta below Saved Games, the installation folders that the registry records
// (current user, then local machine), and in every Steam library that holds the game its
// installation folder and, off Windows, the per-user folders in its Proton prefix. The dst_sg
// folders come first, then the dst_root ones, each in that order. Reads only through `fs` and
// `places`; a file it cannot read or make sense of gives nothing, never a failure.
std::vector<FoundFolder> find_game_folders(FileSystem& fs, SystemPlaces& places);

// The first folder found for the settings key, or nullptr.
const FoundFolder* first_found_for(const std::vector<FoundFolder>& found, std::string_view key);

// "known-folder", "registry", "steam-library" or "proton-prefix".
const char* found_by_name(FoundBy found_by);

}  // namespace varnholt
