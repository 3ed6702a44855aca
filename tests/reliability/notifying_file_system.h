#pragma once

#include <functional>
#include <memory>

#include "forwarding_file_system.h"

namespace varnholt::test {

// Passes every call on to a real file system and calls `after_change` once each call that
// may change the disk (rename, link removal or creation, folder creation or removal, file
// write, each write into a new file and its finish, a flush) has returned or thrown. The tests
// themselves pass through untouched, and so do the backend's own combined steps, so that a job
// through this runs the backend's calls.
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
    // Each write into the new file is a change of its own.
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override {
        std::unique_ptr<FileWriter> made;
        change([&] { made = inner_.create_new_file(path); });
        return std::make_unique<Writer>(*this, std::move(made));
    }
    void create_folder(const std::string& path) override {
        change([&] { inner_.create_folder(path); });
    }
    void flush_tree(const std::string& path) override {
        change([&] { inner_.flush_tree(path); });
    }

private:
    class Writer final : public FileWriter {
    public:
        Writer(NotifyingFileSystem& fs, std::unique_ptr<FileWriter> inner) : fs_(fs), inner_(std::move(inner)) {}
        void write(std::string_view bytes) override {
            fs_.change([&] { inner_->write(bytes); });
        }
        void finish() override {
            fs_.change([&] { inner_->finish(); });
        }

    private:
        NotifyingFileSystem& fs_;
        std::unique_ptr<FileWriter> inner_;
    };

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
