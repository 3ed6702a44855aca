#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Fixture trees as short texts, for tests that lay out a folder before and compare it after:
//   "a/"          a folder
//   "a/x.lua=hi"  a file with the content "hi" (without "=": empty)
//   "a/l->../t"   a symbolic link with that link text
namespace varnholt::test {

using Tree = std::vector<std::string>;

// Creates every entry below `root` (parents as needed).
void write_tree(const std::filesystem::path& root, const Tree& tree);

// Everything below `root` in the same notation, sorted; links are not followed.
Tree read_tree(const std::filesystem::path& root);

}  // namespace varnholt::test
