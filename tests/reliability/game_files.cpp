/*
 * Snapshots the ordinary files below a folder with their contents. It later names each snapshot
 * file that is found neither at its own path nor at its ".orig" backup with the same bytes.
 */
#include "game_files.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace varnholt::test {

namespace {

// The content of an ordinary file at `path`, or nothing when there is none (a link, a folder,
// nothing at all).
bool read_ordinary(const fs::path& path, std::string& content) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a file is refused. On error the status is
    // not a regular file.
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    std::ifstream in(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets failbit as well as eofbit, so eof() counts a complete read as
    // success.
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

FileContents ordinary_files(const fs::path& root) {
    FileContents files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string content;
        if (read_ordinary(it->path(), content)) files[it->path().lexically_relative(root).string()] = content;
    }
    return files;
}

std::vector<std::string> lost_files(const fs::path& root, const FileContents& originals) {
    if (originals.empty()) return {"(no game file to look for)"};
    std::vector<std::string> lost;
    for (const auto& [name, original] : originals) {
        std::string content;
        if (read_ordinary(root / name, content) && content == original) continue;
        if (read_ordinary(root / (name + ".orig"), content) && content == original) continue;
        lost.push_back(name);
    }
    return lost;
}

}  // namespace varnholt::test
