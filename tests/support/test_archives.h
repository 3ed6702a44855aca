#pragma once

#include <map>
#include <string>

#include "platform/file_system.h"

namespace varnholt::test {

// The archives tests/support/make_archives.py made for the tests, by file name ("A-4E-C.zip"):
// the path as a text for the native file system.
std::string test_archive(const std::string& name);

// Its bytes, to put into a file system in memory.
std::string test_archive_bytes(const std::string& name);

// Every file entry of an archive in `fs` with the bytes it unpacks to, by its name in the archive.
std::map<std::string, std::string> unpacked(FileSystem& fs, const std::string& archive);

}  // namespace varnholt::test
