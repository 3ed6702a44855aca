#pragma once

#include <filesystem>
#include <string>

// The check that every contender did the same work, whatever kind of link text it writes:
// absolute (the core job, cp -rs, lndir) or relative (stow).
namespace varnholt::bench {

namespace fs = std::filesystem;

struct LinkCount {
    long links = 0;
    long folders = 0;  // below the game folder
    std::size_t shortest_text = 0;  // bytes of the link texts
    std::size_t longest_text = 0;
};

// Walks `game` without following links and throws std::runtime_error, naming the first
// mismatch, unless it holds only folders and links, each link at REL leading to
// container/REL, and exactly `files` of them.
LinkCount count_links(const fs::path& container, const fs::path& game, long files);

// Throws std::runtime_error unless nothing but folders is left below `game` (or `game` is
// gone); returns how many folders are left, `game` itself not counted.
long check_unlinked(const fs::path& game);

}  // namespace varnholt::bench
