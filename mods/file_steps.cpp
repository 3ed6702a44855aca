#include "mods/file_steps.h"

#include <string_view>
#include <system_error>

#include "mods/folder_walk.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// The text of the link `name`; empty when there is none or it cannot be read.
std::string readable_link(FolderSteps& folder, const std::string& name) {
    try {
        return folder.read_link(name);
    } catch (const FsError&) {
        return {};
    }
}

// The backup's name in the target's folder: the file's name with the backup's suffix.
std::string backup_name(const FileTarget& file) {
    const std::string_view suffix = std::string_view(file.backup).substr(file.target.size());
    std::string name;
    name.reserve(file.name.size() + suffix.size());
    name.append(file.name).append(suffix);
    return name;
}

// One file's steps on its full paths: the steps name only the target and its backup.
class SingleFileSteps final : public FolderSteps {
public:
    SingleFileSteps(FileSystem& fs, const FileTarget& file) : fs_(fs), file_(file) {}

    bool exists(const std::string& name) override { return fs_.exists(at(name)); }
    bool present(const std::string& name) override { return fs_.present(at(name)); }
    bool is_symlink(const std::string& name) override { return fs_.is_symlink(at(name)); }
    std::string read_link(const std::string& name) override { return fs_.read_link(at(name)); }
    void remove_link(const std::string& name) override { fs_.remove_link(at(name)); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        fs_.rename_no_replace(at(from), at(to));
    }
    void create_file_symlink(const std::string& name, const std::string& target) override {
        fs_.create_file_symlink(at(name), target);
    }
    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        return fs_.create_file_symlink_if_free(at(name), target);
    }
    bool remove_link_if_any(const std::string& name, std::string* text) override {
        std::string read = text ? readable_link(*this, name) : std::string();
        if (!fs_.remove_link_if_any(at(name))) return false;
        if (text) *text = std::move(read);
        return true;
    }

private:
    const std::string& at(const std::string& name) const { return name == file_.name ? file_.target : file_.backup; }

    FileSystem& fs_;
    const FileTarget& file_;
};

}  // namespace

void link_file(FolderSteps& folder, const FileTarget& file, JobMessages& messages, std::string* replaced_link) {
    bool moved_aside = false;
    try {
        // Mostly the target is free, and then this alone makes the link.
        if (folder.create_file_symlink_if_free(file.name, file.source)) return;
        if (folder.is_symlink(file.name)) {
            std::string text = replaced_link ? readable_link(folder, file.name) : std::string();
            folder.remove_link(file.name);
            if (replaced_link) *replaced_link = std::move(text);
        } else if (folder.exists(backup_name(file))) {
            messages.push_back({LogLevel::warn, "Übersprungen: " + file.name + " (Backup existiert bereits)"});
            return;
        } else {
            folder.rename_no_replace(file.name, backup_name(file));
            moved_aside = true;
        }
        // Whatever was at the target is gone now; a link that appeared meanwhile makes this fail.
        folder.create_file_symlink(file.name, file.source);
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name, e.what()));
        if (!moved_aside) return;
        try {
            folder.rename_no_replace(backup_name(file), file.name);
        } catch (const FsError& restore) {
            messages.push_back(error_line(file.name, restore.what()));
        }
    }
}

void link_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* replaced_link) {
    SingleFileSteps steps(fs, file);
    link_file(steps, file, messages, replaced_link);
}

void unlink_file(FolderSteps& folder, const FileTarget& file, JobMessages& messages, std::string* removed_link) {
    try {
        if (!folder.remove_link_if_any(file.name, removed_link)) return;
        const std::string backup = backup_name(file);
        if (folder.exists(backup)) folder.rename_no_replace(backup, file.name);
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name, e.what()));
    }
}

void unlink_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* removed_link) {
    SingleFileSteps steps(fs, file);
    unlink_file(steps, file, messages, removed_link);
}

namespace {

enum class Removal { removed, missing, not_empty, other };

// What one attempt to remove the folder told: a folder that holds entries, or nothing there,
// fails in a way that changes nothing and says so.
Removal try_remove(FileSystem& fs, const std::string& folder) {
    try {
        fs.remove_empty_dir(folder);
        return Removal::removed;
    } catch (const FsError& e) {
        const std::error_code& code = e.code();
        const auto is = [&code](std::errc value) { return code.value() == static_cast<int>(value); };
        if (code.category() == std::generic_category()) {
            if (is(std::errc::directory_not_empty) || is(std::errc::file_exists)) return Removal::not_empty;
            if (is(std::errc::no_such_file_or_directory)) return Removal::missing;
        }
#ifdef _WIN32
        if (code.category() == std::system_category()) {
            if (code.value() == 145) return Removal::not_empty;                   // ERROR_DIR_NOT_EMPTY
            if (code.value() == 2 || code.value() == 3) return Removal::missing;  // FILE_ / PATH_NOT_FOUND
        }
#endif
        return Removal::other;
    }
}

// The removal is tried first, as it settles the usual cases in one call; only a folder that
// holds entries, or a failure that says nothing, is listed, so that one that cannot be listed
// is still reported.
void remove_if_empty(FileSystem& fs, const std::string& counterpart, JobMessages& messages) {
    const Removal first = try_remove(fs, counterpart);
    if (first == Removal::removed || first == Removal::missing) return;
    if (first == Removal::other && !fs.exists(counterpart)) return;
    bool empty = false;
    try {
        empty = fs.list_dir(counterpart).empty();
    } catch (const FsError& e) {
        messages.push_back(error_line(std::string(winpath::last_component(counterpart)), e.what()));
        return;
    }
    if (!empty) return;
    try {
        fs.remove_empty_dir(counterpart);
    } catch (const FsError&) {
        // Something appeared in it, or it is held open: it simply stays.
    }
}

}  // namespace

std::string counterpart_of(const std::string& target_root, const std::string& mod_src,
                           const std::string& walked_folder) {
    const std::string rel = winpath::relative(walked_folder, mod_src);
    return rel == "." ? target_root : winpath::join(target_root, rel);
}

void clean_empty_dirs(FileSystem& fs, const std::string& target_root, const std::string& mod_src,
                      JobMessages& messages, std::mutex* removal_lock) {
    walk_bottom_up(fs, mod_src, [&](const WalkStep& step) {
        const std::string counterpart = counterpart_of(target_root, mod_src, step.path);
        const auto guard = removal_lock ? std::unique_lock(*removal_lock) : std::unique_lock<std::mutex>();
        remove_if_empty(fs, counterpart, messages);
        return true;
    });
}

void remove_empty_counterparts(FileSystem& fs, const std::vector<std::string>& counterparts, JobMessages& messages,
                               std::mutex* removal_lock) {
    for (const std::string& counterpart : counterparts) {
        const auto guard = removal_lock ? std::unique_lock(*removal_lock) : std::unique_lock<std::mutex>();
        remove_if_empty(fs, counterpart, messages);
    }
}

}  // namespace varnholt
