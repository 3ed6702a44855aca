#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varnholt::test {

// Every entry below `root` as "path kind size mtime" (a link: "path -> link text"), sorted,
// links not followed: any rename, removal, creation or write below it changes the stamp.
// Cheaper than reading every file, for trees that must merely stay untouched.
std::vector<std::string> tree_stamp(const std::filesystem::path& root);

}  // namespace varnholt::test
