/*
 * Finds a path key's entry label by comparing the key with the source and destination keys of both
 * path pairs.
 */
#include "entry_labels.h"

#include "settings/path_table.h"

namespace varnholt {

const char* entry_label(std::string_view key) {
    if (key == path_pair(PairId::saved_games).source_key) return "📂 Quelle (Saved Games Mods):";
    if (key == path_pair(PairId::saved_games).destination_key) return "🎮 Ziel (Saved Games/DCS/...):";
    if (key == path_pair(PairId::dcs_root).source_key) return "📂 Quelle (Root Mods):";
    if (key == path_pair(PairId::dcs_root).destination_key) return "🕹️ Ziel (DCS Hauptordner):";
    return "";
}

}  // namespace varnholt
