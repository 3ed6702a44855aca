#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"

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

// The same through a file system, below the folder `root` (a path text as Varnholt has them):
// for trees held in memory. Link texts are stored as written.
void write_tree(FileSystem& fs, const std::string& root, const Tree& tree);
Tree read_tree(FileSystem& fs, const std::string& root);

}  // namespace varnholt::test
