#pragma once

#include <functional>

#include "forwarding_file_system.h"

namespace varnholt::test {

// Passes every call on to a real file system and calls `after_change` once each call that
// may change the disk (rename, link removal or creation, folder creation or removal, file
// write) has returned or thrown. The tests themselves pass through untouched, and so do the
// backend's own combined steps, so that a job through this runs the backend's calls.
class NotifyingFileSystem final : public ForwardingFileSystem {
public:
    NotifyingFileSystem(FileSystem& inner, std::function<void()> after_change)
        : ForwardingFileSystem(inner), after_change_(std::move(after_change)) {}

    void rename_no_replace(const std::string& from, const std::string& to) override {
        change([&] { inner_.rename_no_replace(from, to); });
    }
    void remove_link(const std::string& path) override {
        change([&] { inner_.remove_link(path); });
    }
    void create_file_symlink(const std::string& path, const std::string& target) override {
        change([&] { inner_.create_file_symlink(path, target); });
    }
    bool create_file_symlink_if_free(const std::string& path, const std::string& target) override {
        bool made = false;
        change([&] { made = inner_.create_file_symlink_if_free(path, target); });
        return made;
    }
    void create_dirs(const std::string& path) override {
        change([&] { inner_.create_dirs(path); });
    }
    void remove_empty_dir(const std::string& path) override {
        change([&] { inner_.remove_empty_dir(path); });
    }
    void write_file(const std::string& path, std::string_view bytes) override {
        change([&] { inner_.write_file(path, bytes); });
    }
    void replace_file(const std::string& path, std::string_view bytes) override {
        change([&] { inner_.replace_file(path, bytes); });
    }

private:
    template <typename Call>
    void change(Call call) {
        try {
            call();
        } catch (...) {
            after_change_();
            throw;
        }
        after_change_();
    }

    std::function<void()> after_change_;
};

}  // namespace varnholt::test
