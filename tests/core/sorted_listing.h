#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "forwarding_file_system.h"

namespace varnholt::test {

// Passes everything through to a real file system but lists every folder sorted by name,
// ascending or descending, so that a test can fix what "first in listing order" means.
class SortedListing final : public ForwardingFileSystem {
public:
    SortedListing(FileSystem& inner, bool descending) : ForwardingFileSystem(inner), descending_(descending) {}

    std::vector<DirEntry> list_dir(const std::string& path) override {
        std::vector<DirEntry> entries = inner_.list_dir(path);
        std::sort(entries.begin(), entries.end(), [this](const DirEntry& a, const DirEntry& b) {
            return descending_ ? b.name < a.name : a.name < b.name;
        });
        return entries;
    }

private:
    bool descending_;
};

}  // namespace varnholt::test
