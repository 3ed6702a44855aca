#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Generated containers and game folders, and the checks that a job really did its work.
namespace varnholt::bench {

namespace fs = std::filesystem;

// A container of `folders` folders (the container's own folder counts as one), each holding
// `files_per_folder` empty files.
struct TreeShape {
    int folders;
    int files_per_folder;
    constexpr int files() const { return folders * files_per_folder; }
};

// Creates the container at `root`, which must not exist yet, and returns the paths of its
// files relative to it ("L00/L19/t07.dds"), in creation order. Each folder holds up to 20
// subfolders, so a million files in 20,000 folders lie at most four folders down (23 bytes).
// Every file name begins with `file_prefix`, so that containers of the same shape can share
// folders without sharing files.
std::vector<std::string> make_container(const fs::path& root, const TreeShape& shape,
                                        const std::string& file_prefix = {});

// Puts an ordinary file (content "game:" and its path) at every `every`-th of `files` below
// `game`, with the folders it needs, as a game folder that already had those files.
void make_game_files(const fs::path& game, const std::vector<std::string>& files, int every);

// Everything below a folder, links not followed: relative path -> "dir", "file:CONTENT" or
// "link:TEXT". A missing folder gives nothing, like an empty one.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& root);

// Throws std::runtime_error, naming the first mismatch, unless every file below `game` is a
// link whose text is the container's file, and (when `backup_every` > 0) every such file of
// the game folder now lies beside it as NAME.orig with its old content.
void check_linked(const fs::path& container, const fs::path& game, const std::vector<std::string>& files,
                  int backup_every);

// Throws std::runtime_error unless `root` holds exactly what `before` recorded.
void check_restored(const fs::path& root, const Snapshot& before);

}  // namespace varnholt::bench
