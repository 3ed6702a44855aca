/*
 * Declares a pass-through file system that keeps a reference to an inner FileSystem and hands each
 * overridden call to it with the same arguments, returning its result unchanged. A subclass
 * overrides just the calls it alters, and uses the protected inner_ reference to reach the wrapped
 * object for the rest of the work.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnholt {

// Passes every call on to another file system; wrappers override only what they change.
// The combined link and unlink steps and open_folder keep their defaults, which go through
// this object's own calls, so a wrapper sees those steps as the calls they are made of.
class ForwardingFileSystem : public FileSystem {
public:
    // Only a reference is stored, so the wrapped file system must outlive this wrapper, which
    // never owns or destroys it.
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    bool exists(const std::string& path) override { return inner_.exists(path); }
    bool present(const std::string& path) override { return inner_.present(path); }
    bool is_symlink(const std::string& path) override { return inner_.is_symlink(path); }
    bool is_dir(const std::string& path) override { return inner_.is_dir(path); }
    std::optional<FolderId> folder_id(const std::string& path) override { return inner_.folder_id(path); }
    std::optional<std::int64_t> written_at(const std::string& path) override { return inner_.written_at(path); }
    std::optional<std::int64_t> made_at(const std::string& path) override { return inner_.made_at(path); }
    std::int64_t time_now() override { return inner_.time_now(); }
    void keep_listings(bool on) override { inner_.keep_listings(on); }
    std::optional<std::uint64_t> size_of(const std::string& path) override { return inner_.size_of(path); }
    std::vector<DirEntry> list_dir(const std::string& path) override { return inner_.list_dir(path); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        inner_.rename_no_replace(from, to);
    }
    void remove_link(const std::string& path) override { inner_.remove_link(path); }
    std::string read_link(const std::string& path) override { return inner_.read_link(path); }
    void remove_file(const std::string& path) override { inner_.remove_file(path); }
    void create_file_symlink(const std::string& path, const std::string& target) override {
        inner_.create_file_symlink(path, target);
    }
    void create_dirs(const std::string& path) override { inner_.create_dirs(path); }
    void remove_empty_dir(const std::string& path) override { inner_.remove_empty_dir(path); }
    std::string read_file(const std::string& path) override { return inner_.read_file(path); }
    void write_file(const std::string& path, std::string_view bytes) override { inner_.write_file(path, bytes); }
    // Kept apart from write_file so that a subclass can tell a replacement from a plain write;
    // both go straight through here.
    void replace_file(const std::string& path, std::string_view bytes) override { inner_.replace_file(path, bytes); }
    // The limit is passed on untouched; any check against it happens in the inner file system.
    std::string read_regular_file(const std::string& path, std::size_t limit) override {
        return inner_.read_regular_file(path, limit);
    }
    std::string absolute(const std::string& path) override { return inner_.absolute(path); }
    std::string resolved(const std::string& path) override { return inner_.resolved(path); }
    // The writer comes straight from the inner file system, so bytes written through it bypass
    // this wrapper and any subclass overrides.
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override { return inner_.create_new_file(path); }
    // The same holds for reads made through the returned reader.
    std::unique_ptr<FileReader> open_file(const std::string& path) override { return inner_.open_file(path); }
    void create_folder(const std::string& path) override { inner_.create_folder(path); }
    void flush_tree(const std::string& path) override { inner_.flush_tree(path); }

protected:
    // Because this member is a reference, the class has no copy assignment, and every wrapper is
    // bound to one inner file system for its whole life.
    FileSystem& inner_;
};

}  // namespace varnholt
