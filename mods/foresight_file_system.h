#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"

namespace varnholt {

// A file system that changes nothing. Its answers are those of the inner one with the changes
// made through it applied; the changes themselves are only remembered. A job run on it meets
// every file as the real job would, the effect of its own earlier steps included: that is the
// dry run, with the job's own code. What the inner one would refuse (a rename onto a taken
// name, removing a folder that holds entries) is refused the same way; failures of the disk
// itself (access, space) are not foreseen.
//
// Paths are told apart by their normalised text, as the job forms them. A folder that is
// renamed or removed keeps what lies below it in the inner answers: the job never looks
// below a folder it moved aside.
class ForesightFileSystem final : public FileSystem {
public:
    explicit ForesightFileSystem(FileSystem& inner) : inner_(inner) {}

    bool exists(const std::string& path) override;
    bool present(const std::string& path) override;
    bool is_symlink(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    // A folder the dry run makes has an id of its own, made from its path.
    std::optional<FolderId> folder_id(const std::string& path) override;
    std::optional<std::int64_t> written_at(const std::string& path) override { return inner_.written_at(path); }
    std::optional<std::int64_t> made_at(const std::string& path) override { return inner_.made_at(path); }
    std::int64_t time_now() override { return inner_.time_now(); }
    void keep_listings(bool on) override { inner_.keep_listings(on); }
    std::optional<std::uint64_t> size_of(const std::string& path) override { return inner_.size_of(path); }
    std::vector<DirEntry> list_dir(const std::string& path) override;
    void rename_no_replace(const std::string& from, const std::string& to) override;
    void remove_link(const std::string& path) override;
    std::string read_link(const std::string& path) override;
    void remove_file(const std::string& path) override;
    void create_file_symlink(const std::string& path, const std::string& target) override;
    bool create_file_symlink_if_free(const std::string& path, const std::string& target) override;
    void create_dirs(const std::string& path) override;
    void remove_empty_dir(const std::string& path) override;
    std::string read_file(const std::string& path) override { return inner_.read_file(path); }
    // Refused: nothing is written.
    void write_file(const std::string& path, std::string_view bytes) override;
    void replace_file(const std::string& path, std::string_view bytes) override;
    std::string read_regular_file(const std::string& path, std::size_t limit) override {
        return inner_.read_regular_file(path, limit);
    }
    // Refused as write_file is; a file is read as the inner one has it.
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override;
    std::unique_ptr<FileReader> open_file(const std::string& path) override { return inner_.open_file(path); }
    void create_folder(const std::string& path) override;
    // Steps whose answers for names the dry run has not changed come from the inner file
    // system's own steps in that folder (which may answer from one listing), as the job's do.
    std::unique_ptr<FolderSteps> open_folder(const std::string& path) override;

    // Drops what the run pictured inside the folder (not the folder's own entry in its parent):
    // for a caller that will look into it no more. No steps of that folder may be open.
    void forget(const std::string& folder);
    // Keeps of the picture inside the folder only what tells whether it holds entries: for a
    // caller that will ask no more of it than that, and of its subfolders whether they are
    // there (a deactivation's clean-up once its walk has left the folder). The names the run
    // took out of it go, so that memory follows the folders, not the files.
    void settle(const std::string& folder);
    // Nothing was written: nothing to flush.
    void flush_tree(const std::string&) override {}
    std::string absolute(const std::string& path) override { return inner_.absolute(path); }
    std::string resolved(const std::string& path) override { return inner_.resolved(path); }

private:
    class Steps;
    enum class Kind { nothing, file, folder, link };
    struct Entry {
        Kind kind;
        std::string link_text;
    };
    // The changed names of one folder.
    using Changes = std::unordered_map<std::string, Entry>;
    struct Folder {
        Changes names;
        int standing = 0;     // changed names that hold an entry
        std::string witness;  // an inner entry the changes had not touched when last asked (holds_entries)
        // Settled: the inner entries the changes had not touched then, as far as they matter to
        // holds_entries (every folder among them, or one entry that is not a folder, which no
        // clean-up takes out).
        std::optional<std::vector<std::string>> inner_left;
    };

    // What stands at the path as far as the changes tell; nothing when they do not touch it.
    const Entry* changed(const std::string& path) const;
    void set(const std::string& path, Entry entry);
    // The same, for a folder's normalised path and a name in it.
    void set_in(std::string folder, std::string name, Entry entry);
    void make_link(const std::string& path, const std::string& target);
    // What stands at the path now, changes applied.
    Entry entry_at(const std::string& path);
    // Whether the folder holds anything, changes applied: as list_dir's answer, without the
    // kinds of the inner entries.
    bool holds_entries(const std::string& path);

    FileSystem& inner_;
    std::unordered_map<std::string, Folder> folders_;  // by the folder's normalised path
    std::string known_folder_;  // normalised: a folder that is there, as the last link made in it found
};

}  // namespace varnholt
