#pragma once

#include <span>
#include <string_view>

#include "settings/path_table.h"

namespace varnholt {

// The folders the game is known to have at the top of a pair's game folder: for the per-user
// folder Mods, Scripts, Liveries, Config, Kneeboard, Missions, Tracks, Input, Sounds; for the
// installation Bin, Config, CoreMods, Mods, Scripts, Sounds, Effects, Data.
std::span<const std::string_view> known_top_folders(PairId pair);

// True when the folder (any case) is known at the top of this pair's game folder and not of
// the other's: Liveries, Kneeboard, Missions, Tracks and Input only in the per-user folder;
// Bin, CoreMods, Effects and Data only in the installation.
bool known_only_in(PairId pair, std::string_view folder);

// Folders one level down that only one pair's game folder takes mods from ("Mods/aircraft",
// "Scripts/Hooks" in the per-user folder; "Mods/terrains" in the installation), as
// {top folder, subfolder}.
struct KnownSubfolder {
    std::string_view top;
    std::string_view sub;
};
std::span<const KnownSubfolder> known_subfolders(PairId pair);

}  // namespace varnholt
