#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/container_ref.h"

namespace varnholt {

// A named list of containers, switched to in one job: in its order, the one activated last
// last, so that of two that carry the same file the later one's is linked.
struct ContainerSet {
    std::string name;
    std::vector<ContainerRef> containers;
    bool operator==(const ContainerSet&) const = default;
    bool holds(const ContainerRef& c) const;
};

// A game file that stood at one of a parked container's targets once the container was out:
// the game's own, as the game update found it.
struct GameFileStamp {
    std::string path;  // relative to the container, "/" between components
    std::uint64_t size = 0;
    std::int64_t written = 0;  // nanoseconds since 1970
    bool operator==(const GameFileStamp&) const = default;
};

struct ParkedContainer {
    ContainerRef container;
    std::vector<GameFileStamp> game_files;
    bool operator==(const ParkedContainer&) const = default;
};

// The containers taken out before a game update, to be put back after it.
struct Parking {
    std::string since;                        // the local time, "YYYY-MM-DD HH:MM:SS"
    std::vector<ParkedContainer> containers;  // in the order they were activated
    // The game files under them were looked at once they were out; false when parking ended
    // before that (a kill), so that what the update changed cannot be told.
    bool pictured = false;
    bool operator==(const Parking&) const = default;
};

// Everything the sets file holds.
struct SetCollection {
    std::vector<ContainerSet> sets;  // in the order they were first saved
    std::optional<Parking> parked;
    bool operator==(const SetCollection&) const = default;

    const ContainerSet* find(std::string_view name) const;
    // Saves the set under its name, each container once: in the place of one of that name, or
    // after the others. True when it replaced one.
    bool save(ContainerSet set);
    // False when there is no set of that name.
    bool remove(std::string_view name);
    // The names of the sets that hold the container, in the sets' order.
    std::vector<std::string> sets_of(const ContainerRef& c) const;
};

// Why a text cannot name a set; none when it can.
enum class SetNameProblem {
    none,
    empty,
    blank,      // only blanks
    too_long,   // more than MOST_SET_NAME_CHARACTERS characters
    separator,  // holds "/" or "\"
    control,    // holds a control character
    not_utf8,
};
inline constexpr std::size_t MOST_SET_NAME_CHARACTERS = 100;
SetNameProblem check_set_name(std::string_view name);

// The sets file's format. One written by a newer version is not read, nor written over.
inline constexpr int SETS_FORMAT = 1;

struct SetsParse {
    enum class Problem { none, not_json, newer_format, not_sets };
    std::optional<SetCollection> sets;
    Problem problem = Problem::none;
    // Containers of pairs this version does not know, left out.
    int unknown_pairs = 0;
};

SetsParse parse_sets(std::string_view bytes);
// The file's bytes, laid out as the settings file is.
std::string serialise_sets(const SetCollection& sets);

}  // namespace varnholt
