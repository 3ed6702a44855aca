#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnholt::test {

// Passes everything through to a real file system but lists every folder sorted by name,
// ascending or descending, so that a test can fix what "first in listing order" means.
class SortedListing final : public FileSystem {
public:
    SortedListing(FileSystem& inner, bool descending) : inner_(inner), descending_(descending) {}

    std::vector<DirEntry> list_dir(const std::string& path) override {
        std::vector<DirEntry> entries = inner_.list_dir(path);
        std::sort(entries.begin(), entries.end(), [this](const DirEntry& a, const DirEntry& b) {
            return descending_ ? b.name < a.name : a.name < b.name;
        });
        return entries;
    }

    bool exists(const std::string& p) override { return inner_.exists(p); }
    bool present(const std::string& p) override { return inner_.present(p); }
    bool is_symlink(const std::string& p) override { return inner_.is_symlink(p); }
    bool is_dir(const std::string& p) override { return inner_.is_dir(p); }
    void rename_no_replace(const std::string& f, const std::string& t) override { inner_.rename_no_replace(f, t); }
    void remove_link(const std::string& p) override { inner_.remove_link(p); }
    void create_file_symlink(const std::string& p, const std::string& t) override { inner_.create_file_symlink(p, t); }
    void create_dirs(const std::string& p) override { inner_.create_dirs(p); }
    void remove_empty_dir(const std::string& p) override { inner_.remove_empty_dir(p); }
    std::string read_file(const std::string& p) override { return inner_.read_file(p); }
    void write_file(const std::string& p, std::string_view b) override { inner_.write_file(p, b); }
    std::string absolute(const std::string& p) override { return inner_.absolute(p); }

private:
    FileSystem& inner_;
    bool descending_;
};

}  // namespace varnholt::test
