#pragma once

#include <string>
#include <vector>

#include "forwarding_file_system.h"

namespace varnholt::test {

// Passes every call on to a real file system and keeps the path of every folder listing,
// in call order, so that a test can tell which listing a numbered fault would hit.
class ListingRecorder final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    std::vector<std::string> listed;

    std::vector<DirEntry> list_dir(const std::string& path) override {
        listed.push_back(path);
        return inner_.list_dir(path);
    }
};

}  // namespace varnholt::test
