/*
 * Builds the fixtures of the link benchmarks and checks them afterwards. make_container lays out a
 * breadth-first tree of empty files and returns their relative paths, and make_game_files and
 * check_linked take that same list, so both use the container's names and order. snapshot records
 * a folder as a sorted map of relative path to kind and content, and check_restored compares a
 * later snapshot with an earlier one to show that a job left the folder as it found it.
 */
#include "mod_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace varnholt::bench {

namespace {

constexpr int fan_out = 20;  // subfolders per folder, breadth first

// Short names ("L07", "t42.dds"), numbered within their folder: the link texts of a million
// files stay short enough for the file system to keep them in the inode.
std::string numbered(char stem, int n, const char* suffix = "") {
    char text[32];
    // The number is padded to two digits: stem 'L' with 7 gives "L07", stem 't' with 42 and ".dds"
    // gives "t42.dds"; numbers from 100 up take three digits.
    std::snprintf(text, sizeof text, "%c%02d%s", stem, n, suffix);
    return text;
}

void write_file(const fs::path& path, const std::string& content) {
    // O_EXCL makes creation fail when the path already exists, so two containers that share
    // folders and a file prefix throw instead of overwriting each other.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "create " + path.string());
    // Empty content skips the write; otherwise a single write must take every byte or it counts as
    // a failure. The descriptor is closed before either throw.
    const bool ok = content.empty() || ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write " + path.string());
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string game_content(const std::string& file) { return "game:" + file; }

[[noreturn]] void mismatch(const std::string& what) { throw std::runtime_error("fixture check failed: " + what); }

}  // namespace

std::vector<std::string> make_container(const fs::path& root, const TreeShape& shape, const std::string& file_prefix) {
    // Folder k > 0 lies in folder (k - 1) / fan_out: the tree is as shallow as the count allows.
    std::vector<std::string> folders{""};
    // Worked through: k = 1 to 20 have parent folders[0], the root, and are named L00 to L19; k =
    // 21 has parent folders[1] = "L00" and becomes "L00/L00"; k = 41 becomes "L01/L00". The parent
    // index (k - 1) / 20 is always below k, so the parent is already in the list.
    for (int k = 1; k < shape.folders; ++k) {
        const std::string& parent = folders[static_cast<std::size_t>((k - 1) / fan_out)];
        const std::string name = numbered('L', (k - 1) % fan_out);
        folders.push_back(parent.empty() ? name : parent + "/" + name);
    }
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(shape.files()));
    fs::create_directories(root);
    for (const std::string& folder : folders) {
        // The root is made just above, and folders come in breadth-first order, so each parent
        // exists before its subfolders.
        if (!folder.empty()) fs::create_directory(root / folder);
        for (int i = 0; i < shape.files_per_folder; ++i) {
            std::string file = (folder.empty() ? "" : folder + "/") + file_prefix + numbered('t', i, ".dds");
            write_file(root / file, {});
            files.push_back(std::move(file));
        }
    }
    return files;
}

void make_game_files(const fs::path& game, const std::vector<std::string>& files, int every) {
    fs::create_directories(game);
    // Indices 0, every, 2 * every and so on: every = 10 over 20,000 files gives 2,000 game files,
    // starting with the first. `every` has to be positive.
    for (std::size_t i = 0; i < files.size(); i += static_cast<std::size_t>(every)) {
        const fs::path path = game / files[i];
        // Each file gets its folders created, because the game folder has only the folders that
        // its chosen files need.
        fs::create_directories(path.parent_path());
        write_file(path, game_content(files[i]));
    }
}

Snapshot snapshot(const fs::path& root) {
    Snapshot out;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // generic_string uses forward slashes, so keys match the relative paths returned by
        // make_container.
        const std::string rel = fs::relative(it->path(), root).generic_string();
        const fs::file_status st = it->symlink_status();
        if (fs::is_symlink(st))
            out[rel] = "link:" + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(st))
            out[rel] = "dir";
        else
            out[rel] = "file:" + read_all(it->path());
    }
    return out;
}

void check_linked(const fs::path& container, const fs::path& game, const std::vector<std::string>& files,
                  int backup_every) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path target = game / files[i];
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) mismatch("no link at " + target.string());
        const fs::path text = fs::read_symlink(target);
        // The text must equal container/REL exactly, so this check passes only absolute link
        // texts.
        if (text != container / files[i]) mismatch(target.string() + " points to " + text.string());
        // Backups are expected at indices 0, backup_every and so on, the same indices
        // make_game_files uses when given the same step.
        if (backup_every <= 0 || i % static_cast<std::size_t>(backup_every) != 0) continue;
        fs::path backup = target;
        backup += ".orig";
        if (!fs::is_regular_file(fs::symlink_status(backup, ec)) || read_all(backup) != game_content(files[i]))
            mismatch("no backup of the game's file at " + backup.string());
    }
}

void check_restored(const fs::path& root, const Snapshot& before) {
    const Snapshot after = snapshot(root);
    // Equal maps return at once; the loops below only run to name a difference.
    if (after == before) return;
    // Entries are visited in sorted path order: an added or changed entry is reported first, and
    // only then a lost one.
    for (const auto& [path, what] : after) {
        const auto it = before.find(path);
        if (it == before.end()) mismatch(root.string() + ": left behind " + path + " (" + what + ")");
        if (it->second != what) mismatch(root.string() + ": " + path + " is " + what + ", was " + it->second);
    }
    for (const auto& [path, what] : before)
        if (!after.count(path)) mismatch(root.string() + ": lost " + path + " (" + what + ")");
}

}  // namespace varnholt::bench
