/*
 * Holds fixed lists of folder names known at the top of each pair's game folder and one level
 * below, and answers lookups by pair. Any pair other than saved_games gets the installation lists.
 * Names are compared through case_key, so lookups ignore case as case_key folds it.
 */
#include "mods/known_game_folders.h"

#include <array>

#include "mods/entry_names.h"

namespace varnholt {

namespace {

constexpr std::array<std::string_view, 9> per_user{"Mods",      "Scripts",  "Liveries", "Config", "Kneeboard",
                                                   "Missions",  "Tracks",   "Input",    "Sounds"};
constexpr std::array<std::string_view, 8> installation{"Bin",     "Config", "CoreMods", "Mods",
                                                       "Scripts", "Sounds", "Effects",  "Data"};

// The game loads aircraft, tech and service mods and the server's hooks from the per-user
// folder; terrains only from the installation.
constexpr std::array<KnownSubfolder, 4> per_user_subfolders{
    {{"Mods", "aircraft"}, {"Mods", "tech"}, {"Mods", "services"}, {"Scripts", "Hooks"}}};
constexpr std::array<KnownSubfolder, 1> installation_subfolders{{{"Mods", "terrains"}}};

// A linear scan that keys every listed name again on each call.
bool listed(std::span<const std::string_view> folders, std::string_view folder) {
    const std::string key = case_key(folder);
    for (const std::string_view f : folders)
        if (case_key(f) == key) return true;
    return false;
}

}  // namespace

std::span<const std::string_view> known_top_folders(PairId pair) {
    if (pair == PairId::saved_games) return per_user;
    return installation;
}

bool known_only_in(PairId pair, std::string_view folder) {
    // Config, Mods, Scripts and Sounds are in both lists, so they are known only in neither;
    // "Liveries" gives true for saved_games and false for the installation.
    const PairId other = pair == PairId::saved_games ? PairId::dcs_root : PairId::saved_games;
    return listed(known_top_folders(pair), folder) && !listed(known_top_folders(other), folder);
}

std::span<const KnownSubfolder> known_subfolders(PairId pair) {
    if (pair == PairId::saved_games) return per_user_subfolders;
    return installation_subfolders;
}

}  // namespace varnholt
