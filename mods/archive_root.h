#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mods/archive_tree.h"
#include "settings/path_table.h"

namespace varnholt {

// What a pair's game folder really has, as far as finding an archive's root asks.
struct GameFolderView {
    std::vector<std::string> top_folders;  // the folders at its top
    // Whether a file is there at this path below it ("/" between components).
    std::function<bool(const std::string& relative)> has_file = [](const std::string&) { return false; };
};

// One way to unpack an archive: the folder whose entries mirror a game folder, and that pair.
struct Reading {
    std::vector<std::string> root;  // components from the archive's top; none for the top itself
    PairId pair;
    bool operator==(const Reading&) const = default;
};

struct RootSearch {
    enum class Outcome {
        found,         // readings holds the one reading
        ambiguous,     // readings holds the equally good ones, in order of root and pair
        none,          // no folder of the archive mirrors a game folder
        root_missing,  // the chosen root is no folder of the archive
    } outcome;
    std::vector<Reading> readings;
};

// Finds the archive's root: the shallowest folders whose subfolders are folders the game
// folder has or is known to have (a wrapper folder around a mod, "Saved Games/DCS", ...). Of
// these, a single folder is the root; several are equally good readings. The pair is the one
// whose game folder the root's subfolders fit better: more of them, then more known to this
// pair alone (Liveries, Bin, ...), then more of its known subfolders (Mods/aircraft,
// Mods/terrains, ...), then more of the archive's files that the game folder has already (a mod
// that replaces game files). Pairs that fit equally well are equally good readings.
//
// `pair` and `root`, when given, are the user's choices; with a chosen root, its fit decides
// only the pair.
RootSearch find_root(const ArchiveTree& tree, const std::array<GameFolderView, 2>& game, std::optional<PairId> pair,
                     const std::optional<std::vector<std::string>>& root);

}  // namespace varnholt
