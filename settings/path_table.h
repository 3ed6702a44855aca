#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace varnholt {

// The two pairs of folders, in the order they are always gone through.
enum class PairId { saved_games, dcs_root };

// A source folder of containers (by its settings key), the category it shows in the list,
// and the game folder its containers are linked into (by its settings key).
struct PathPair {
    PairId id;
    std::string_view source_key;
    std::string_view category;
    std::string_view destination_key;
};

inline constexpr std::array<PathPair, 2> PATH_PAIRS{{
    {PairId::saved_games, "src_sg", "SavedGames", "dst_sg"},
    {PairId::dcs_root, "src_root", "DCS Root", "dst_root"},
}};

// The four path keys, in the order of the entries and of the settings file: each pair's
// source, then its destination.
inline constexpr std::array<std::string_view, 4> PATH_KEYS{
    PATH_PAIRS[0].source_key, PATH_PAIRS[0].destination_key, PATH_PAIRS[1].source_key, PATH_PAIRS[1].destination_key};

constexpr const PathPair& path_pair(PairId id) { return PATH_PAIRS[static_cast<std::size_t>(id)]; }

static_assert(path_pair(PairId::saved_games).id == PairId::saved_games &&
              path_pair(PairId::dcs_root).id == PairId::dcs_root);

}  // namespace varnholt
