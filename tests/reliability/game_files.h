#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace varnholt::test {

// The ordinary files below a folder (links not followed) with their contents, keyed by their
// path relative to it.
using FileContents = std::map<std::string, std::string>;

FileContents ordinary_files(const std::filesystem::path& root);

// The files of `originals` that are neither at their own place nor at their backup (the
// name with ".orig" appended) as an ordinary file with their original content: the game
// files that were lost. With no originals at all it names that instead, since a check of
// nothing would pass whatever the job did.
std::vector<std::string> lost_files(const std::filesystem::path& root, const FileContents& originals);

}  // namespace varnholt::test
