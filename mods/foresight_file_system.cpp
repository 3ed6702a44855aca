/*
 * Imitates a file system for a dry run. Each change a job asks for is recorded, per normalised
 * folder, as an entry that is gone, a file, a folder or a link. Each read looks at those records
 * first and only then asks the inner file system, which is only read. Refusals are FsErrors with
 * generic error codes, so code that sorts failures by code, as try_remove does, reads them as it
 * reads real ones. Steps gives the same picture through one folder's handle, and settle and forget
 * trim a folder's records.
 */
#include "mods/foresight_file_system.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "platform/win_path.h"

namespace varnholt {

namespace {

// The folder and the name of a path, the folder normalised as the job's paths are.
struct Place {
    std::string folder;
    std::string name;
};

// Example: for a path ending in "a.esp", the name is "a.esp" and the rest, with the name cut off,
// is normalised again to have the form of the keys of folders_.
Place place_of(const std::string& path) {
    const std::string normalised = winpath::normalise(path);
    const std::string_view name = winpath::last_component(normalised);
    return {winpath::normalise(std::string_view(normalised).substr(0, normalised.size() - name.size())),
            std::string(name)};
}

// make_error_code gives the generic category, so try_remove sorts no_such_file_or_directory as
// missing and directory_not_empty as not empty, as for a real failure.
[[noreturn]] void refuse(FsOperation operation, const char* what, const std::string& path, std::errc error) {
    const std::error_code code = std::make_error_code(error);
    throw FsError(std::string(what) + " '" + path + "': " + code.message(), operation, path, code);
}

}  // namespace

// Null when the run has not touched the path. The pointer points into the records and holds only
// until forget or settle erase entries.
const ForesightFileSystem::Entry* ForesightFileSystem::changed(const std::string& path) const {
    if (folders_.empty()) return nullptr;
    const Place place = place_of(path);
    const auto folder = folders_.find(place.folder);
    if (folder == folders_.end()) return nullptr;
    const auto entry = folder->second.names.find(place.name);
    return entry == folder->second.names.end() ? nullptr : &entry->second;
}

void ForesightFileSystem::set(const std::string& path, Entry entry) {
    Place place = place_of(path);
    set_in(std::move(place.folder), std::move(place.name), std::move(entry));
}

void ForesightFileSystem::set_in(std::string folder, std::string name, Entry entry) {
    Place place{std::move(folder), std::move(name)};
    if (entry.kind == Kind::nothing) known_folder_.clear();  // it may be that folder that goes
    Folder& changed_folder = folders_[std::move(place.folder)];
    // `standing` counts the folder's records that are not gone. The slot starts as gone, an old
    // standing record is taken off, and a new one is added. Example: a link made at a new name
    // takes it from 0 to 1, and removing that link brings it back to 0.
    const auto [it, made] = changed_folder.names.try_emplace(std::move(place.name), Entry{Kind::nothing, {}});
    if (!made && it->second.kind != Kind::nothing) --changed_folder.standing;
    if (entry.kind != Kind::nothing) ++changed_folder.standing;
    it->second = std::move(entry);
}

ForesightFileSystem::Entry ForesightFileSystem::entry_at(const std::string& path) {
    if (const Entry* entry = changed(path)) return *entry;
    // Links are checked before is_dir, so a link to a folder stays a link; a link whose text
    // cannot be read keeps an empty text.
    if (inner_.is_symlink(path)) {
        try {
            return {Kind::link, inner_.read_link(path)};
        } catch (const FsError&) {
            return {Kind::link, {}};
        }
    }
    if (inner_.is_dir(path)) return {Kind::folder, {}};
    return {inner_.present(path) ? Kind::file : Kind::nothing, {}};
}

// A link the dry run itself makes counts as there: it leads to a container's file.
bool ForesightFileSystem::exists(const std::string& path) {
    if (const Entry* entry = changed(path)) return entry->kind != Kind::nothing;
    return inner_.exists(path);
}

bool ForesightFileSystem::present(const std::string& path) {
    if (const Entry* entry = changed(path)) return entry->kind != Kind::nothing;
    return inner_.present(path);
}

bool ForesightFileSystem::is_symlink(const std::string& path) {
    if (const Entry* entry = changed(path)) return entry->kind == Kind::link;
    return inner_.is_symlink(path);
}

bool ForesightFileSystem::is_dir(const std::string& path) {
    if (const Entry* entry = changed(path)) return entry->kind == Kind::folder;
    return inner_.is_dir(path);
}

std::optional<FolderId> ForesightFileSystem::folder_id(const std::string& path) {
    if (const Entry* entry = changed(path)) {
        if (entry->kind != Kind::folder) return std::nullopt;
        // A folder the run made has no disk id. This one is formed from the normalised path, so
        // every call for that folder gives the same id.
        return FolderId{0, std::hash<std::string>{}(winpath::normalise(path))};
    }
    return inner_.folder_id(path);
}

std::vector<DirEntry> ForesightFileSystem::list_dir(const std::string& path) {
    // A path recorded as gone fails as missing; one recorded as a file or link fails as not a
    // folder.
    if (const Entry* entry = changed(path); entry && entry->kind != Kind::folder)
        refuse(FsOperation::list_folder, "Cannot list", path,
               entry->kind == Kind::nothing ? std::errc::no_such_file_or_directory : std::errc::not_a_directory);
    std::vector<DirEntry> listed;
    // The disk is listed only for an untouched path or one that is a folder on disk too; a folder
    // the run made over nothing starts empty.
    if (const Entry* entry = changed(path); !entry || inner_.is_dir(path)) listed = inner_.list_dir(path);
    const auto folder = folders_.find(winpath::normalise(path));
    if (folder == folders_.end()) return listed;
    const Changes& changes = folder->second.names;
    // Records map to two kinds only: a link the run made lists as a file.
    const auto kind_of = [](const Entry& entry) { return entry.kind == Kind::folder ? EntryKind::folder : EntryKind::file; };
    std::vector<DirEntry> out;
    std::unordered_set<std::string_view> was_listed;
    // Disk entries keep their listing order: a recorded name takes its record's kind, or vanishes
    // when gone. Records with no disk entry follow in the records' own order.
    for (DirEntry& e : listed) {
        const auto change = changes.find(e.name);
        if (change == changes.end()) {
            out.push_back(std::move(e));
            continue;
        }
        was_listed.insert(change->first);
        if (change->second.kind != Kind::nothing) out.push_back({std::move(e.name), kind_of(change->second)});
    }
    for (const auto& [name, entry] : changes)
        if (entry.kind != Kind::nothing && was_listed.count(name) == 0) out.push_back({name, kind_of(entry)});
    return out;
}

bool ForesightFileSystem::holds_entries(const std::string& path) {
    // The subscript creates an empty record set for a folder that had none, so later calls can
    // keep its witness.
    Folder& folder = folders_[winpath::normalise(path)];
    if (folder.standing > 0) return true;
    // A folder the run made where the disk has none holds only records, and none of them stand.
    if (const Entry* entry = changed(path); entry && !inner_.is_dir(path)) return false;
    // An inner entry the changes have not touched: the one found last time, while it stays so.
    const auto untouched = [&folder](const std::string& name) { return folder.names.count(name) == 0; };
    // After settle, only the inner entries left at that time count; any of them still untouched
    // proves the folder is not empty.
    if (folder.inner_left) return std::any_of(folder.inner_left->begin(), folder.inner_left->end(), untouched);
    if (!folder.witness.empty() && untouched(folder.witness)) return true;
    for (std::string& name : inner_.entry_names(path))
        if (untouched(name)) {
            folder.witness = std::move(name);
            return true;
        }
    return false;
}

void ForesightFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    // The moved entry keeps its kind and link text, so a renamed link stays a link. The target
    // counts as taken whenever present says so, by record or on disk.
    const Entry moved = entry_at(from);
    if (moved.kind == Kind::nothing) refuse(FsOperation::rename, "Cannot rename", from, std::errc::no_such_file_or_directory);
    if (present(to)) refuse(FsOperation::rename, "Cannot rename", from, std::errc::file_exists);
    set(to, moved);
    set(from, {Kind::nothing, {}});
}

void ForesightFileSystem::remove_link(const std::string& path) {
    // Anything but a link, recorded or on disk, is refused with invalid_argument, so no file goes
    // this way.
    if (!is_symlink(path)) refuse(FsOperation::remove_link, "Cannot delete link", path, std::errc::invalid_argument);
    set(path, {Kind::nothing, {}});
}

std::string ForesightFileSystem::read_link(const std::string& path) {
    if (const Entry* entry = changed(path)) {
        // A recorded link answers with the text it was made with, which is empty when entry_at
        // could not read the disk link.
        if (entry->kind != Kind::link) refuse(FsOperation::read_link, "Cannot read link", path, std::errc::invalid_argument);
        return entry->link_text;
    }
    return inner_.read_link(path);
}

void ForesightFileSystem::remove_file(const std::string& path) {
    const Entry entry = entry_at(path);
    // A link is Kind::link here, not a file, so removing one this way fails with invalid_argument.
    if (entry.kind != Kind::file)
        refuse(FsOperation::remove_file, "Cannot delete", path,
               entry.kind == Kind::nothing ? std::errc::no_such_file_or_directory : std::errc::invalid_argument);
    set(path, {Kind::nothing, {}});
}

void ForesightFileSystem::create_file_symlink(const std::string& path, const std::string& target) {
    if (present(path)) refuse(FsOperation::create_link, "Cannot create link", path, std::errc::file_exists);
    make_link(path, target);
}

bool ForesightFileSystem::create_file_symlink_if_free(const std::string& path, const std::string& target) {
    if (present(path)) return false;
    make_link(path, target);
    return true;
}

void ForesightFileSystem::make_link(const std::string& path, const std::string& target) {
    Place place = place_of(path);
    // A job links a folder's files one after another: its folder is asked about once.
    if (place.folder != known_folder_) {
        if (!is_dir(place.folder))
            refuse(FsOperation::create_link, "Cannot create link", path, std::errc::no_such_file_or_directory);
        // Cached until set_in records something gone, or forget or settle clear it for this
        // folder; any of these could take the folder away.
        known_folder_ = place.folder;
    }
    set_in(std::move(place.folder), std::move(place.name), {Kind::link, target});
}

void ForesightFileSystem::create_dirs(const std::string& path) {
    if (is_dir(path)) return;
    if (present(path)) refuse(FsOperation::create_folders, "Cannot create folder", path, std::errc::file_exists);
    const Place place = place_of(path);
    // Parents are made first, up to where the path has no name left or its folder normalises to
    // the path itself, as at a root. Each level made becomes a folder record in its parent.
    if (!place.name.empty() && place.folder != winpath::normalise(path)) create_dirs(place.folder);
    set(path, {Kind::folder, {}});
}

void ForesightFileSystem::remove_empty_dir(const std::string& path) {
    if (!is_dir(path)) refuse(FsOperation::remove_folder, "Cannot remove folder", path, std::errc::no_such_file_or_directory);
    if (holds_entries(path))
        refuse(FsOperation::remove_folder, "Cannot remove folder", path, std::errc::directory_not_empty);
    set(path, {Kind::nothing, {}});
}

void ForesightFileSystem::write_file(const std::string& path, std::string_view) {
    // Nothing is ever written: writing and creating fail as on a read-only file system.
    // replace_file fails the same way, under write_file's operation.
    refuse(FsOperation::write_file, "Cannot write", path, std::errc::read_only_file_system);
}

void ForesightFileSystem::replace_file(const std::string& path, std::string_view bytes) { write_file(path, bytes); }
std::unique_ptr<FileWriter> ForesightFileSystem::create_new_file(const std::string& path) {
    refuse(FsOperation::create_file, "Cannot create", path, std::errc::read_only_file_system);
}

void ForesightFileSystem::create_folder(const std::string& path) {
    // Unlike create_dirs, this makes one level only: the parent must already be a folder, on disk
    // or recorded.
    if (present(path)) refuse(FsOperation::create_folder, "Cannot create folder", path, std::errc::file_exists);
    const Place place = place_of(path);
    if (!is_dir(place.folder)) refuse(FsOperation::create_folder, "Cannot create folder", path, std::errc::no_such_file_or_directory);
    set(path, {Kind::folder, {}});
}

// One folder's handle over the picture. Names the run has not touched are answered by the inner
// file system's own handle; touched names and all changes go through the owning
// ForesightFileSystem by full paths. It holds a reference to that object, so it must not outlive
// it.
class ForesightFileSystem::Steps final : public FolderSteps {
public:
    Steps(ForesightFileSystem& fs, std::string folder)
        : fs_(fs),
          folder_(std::move(folder)),
          key_(winpath::normalise(folder_)),
          inner_(fs.inner_.open_folder(folder_)),
          joined_(fs.FileSystem::open_folder(folder_)) {}

    bool exists(const std::string& name) override {
        if (const Entry* entry = changed(name)) return entry->kind != Kind::nothing;
        return inner_->exists(name);
    }
    bool present(const std::string& name) override {
        if (const Entry* entry = changed(name)) return entry->kind != Kind::nothing;
        return inner_->present(name);
    }
    bool is_symlink(const std::string& name) override {
        if (const Entry* entry = changed(name)) return entry->kind == Kind::link;
        return inner_->is_symlink(name);
    }
    std::string read_link(const std::string& name) override {
        // A touched name is read through the picture, which gives the recorded text or refuses a
        // record that is no link.
        return changed(name) ? joined_->read_link(name) : inner_->read_link(name);
    }
    void remove_link(const std::string& name) override {
        if (!is_symlink(name)) refuse(FsOperation::remove_link, "Cannot delete link", at(name), std::errc::invalid_argument);
        fs_.set(at(name), {Kind::nothing, {}});
    }
    // Both go through the picture's path methods, with their refusals of a missing source, a taken
    // target, or a name that is no file.
    void remove_file(const std::string& name) override { joined_->remove_file(name); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        joined_->rename_no_replace(from, to);
    }
    void create_file_symlink(const std::string& name, const std::string& target) override {
        if (present(name)) refuse(FsOperation::create_link, "Cannot create link", at(name), std::errc::file_exists);
        fs_.make_link(at(name), target);
    }
    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        if (present(name)) return false;
        fs_.make_link(at(name), target);
        return true;
    }
    // The rest go by paths through the picture, as the default steps do.
    std::optional<FolderId> id() override { return joined_->id(); }
    std::optional<FolderId> subfolder_id(const std::string& name) override { return joined_->subfolder_id(name); }
    std::vector<std::string> link_names() override { return joined_->link_names(); }
    std::optional<std::int64_t> written_at(const std::string& name) override { return joined_->written_at(name); }
    std::optional<std::int64_t> made_at(const std::string& name) override { return joined_->made_at(name); }

private:
    std::string at(const std::string& name) const { return winpath::join(folder_, name); }

    // As ForesightFileSystem::changed(at(name)), without forming and normalising the path for
    // a plain name.
    const Entry* changed(const std::string& name) {
        // A plain name has no separator and is not "." or ".."; any other name could point into
        // another folder, so it takes the full-path route.
        const bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
        if (!plain) return fs_.changed(at(name));
        // The records are cached only once found: while the folder has none, each call looks
        // again, so records made later are seen.
        if (!changes_) {
            const auto folder = fs_.folders_.find(key_);
            if (folder == fs_.folders_.end()) return nullptr;
            changes_ = &folder->second.names;  // the map's elements stay where they are
        }
        const auto entry = changes_->find(name);
        return entry == changes_->end() ? nullptr : &entry->second;
    }

    ForesightFileSystem& fs_;
    const std::string folder_;
    const std::string key_;  // the folder's normalised path, as the changes are kept by
    const Changes* changes_ = nullptr;
    const std::unique_ptr<FolderSteps> inner_;   // the inner file system's own, for what the run left alone
    const std::unique_ptr<FolderSteps> joined_;  // by paths through the picture
};

void ForesightFileSystem::forget(const std::string& folder) {
    const std::string key = winpath::normalise(folder);
    // Only the folder's own key goes; records of its subfolders, kept under their own keys, stay.
    folders_.erase(key);
    if (known_folder_ == key) known_folder_.clear();
}

void ForesightFileSystem::settle(const std::string& path) {
    const auto found = folders_.find(winpath::normalise(path));
    if (found == folders_.end() || found->second.inner_left) return;
    Folder& folder = found->second;
    std::vector<std::string> left;
    // The disk is listed only when no record stands and the folder is a real one on disk. An
    // untouched file ends the list at once, as one such name is enough for holds_entries to find
    // the folder not empty; untouched subfolders are all collected.
    if (folder.standing == 0 && !(changed(path) && !inner_.is_dir(path))) {
        for (std::string& name : inner_.entry_names(path)) {
            if (folder.names.count(name) > 0) continue;
            if (!inner_.is_dir(winpath::join(path, name))) {
                left.assign(1, std::move(name));
                break;
            }
            left.push_back(std::move(name));
        }
    }
    // Records of gone entries are then dropped, so later lookups of those names fall back to the
    // disk.
    std::erase_if(folder.names, [](const auto& named) { return named.second.kind == Kind::nothing; });
    folder.inner_left = std::move(left);
    folder.witness.clear();
    if (known_folder_ == found->first) known_folder_.clear();
}

std::unique_ptr<FolderSteps> ForesightFileSystem::open_folder(const std::string& path) {
    return std::make_unique<Steps>(*this, path);
}

}  // namespace varnholt
