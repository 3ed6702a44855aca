#include "mods/file_steps.h"

#include "mods/folder_walk.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// The text of the link at `path`; empty when there is none or it cannot be read.
std::string readable_link(FileSystem& fs, const std::string& path) {
    try {
        return fs.read_link(path);
    } catch (const FsError&) {
        return {};
    }
}

}  // namespace

void link_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* replaced_link) {
    bool moved_aside = false;
    try {
        // Mostly the target is free, and then this alone makes the link.
        if (fs.create_file_symlink_if_free(file.target, file.source)) return;
        if (fs.is_symlink(file.target)) {
            std::string text = replaced_link ? readable_link(fs, file.target) : std::string();
            fs.remove_link(file.target);
            if (replaced_link) *replaced_link = std::move(text);
        } else if (fs.exists(file.backup)) {
            messages.push_back({"warn", "Übersprungen: " + file.name + " (Backup existiert bereits)"});
            return;
        } else {
            fs.rename_no_replace(file.target, file.backup);
            moved_aside = true;
        }
        // Whatever was at the target is gone now; a link that appeared meanwhile makes this fail.
        fs.create_file_symlink(file.target, file.source);
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name, e.what()));
        if (!moved_aside) return;
        try {
            fs.rename_no_replace(file.backup, file.target);
        } catch (const FsError& restore) {
            messages.push_back(error_line(file.name, restore.what()));
        }
    }
}

void unlink_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* removed_link) {
    try {
        std::string text = removed_link ? readable_link(fs, file.target) : std::string();
        if (!fs.remove_link_if_any(file.target)) return;
        if (removed_link) *removed_link = std::move(text);
        if (fs.exists(file.backup)) fs.rename_no_replace(file.backup, file.target);
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name, e.what()));
    }
}

void clean_empty_dirs(FileSystem& fs, const std::string& target_root, const std::string& mod_src,
                      JobMessages& messages, std::mutex* removal_lock) {
    walk_bottom_up(fs, mod_src, [&](const WalkStep& step) {
        const std::string rel = winpath::relative(step.path, mod_src);
        const std::string counterpart = rel == "." ? target_root : winpath::join(target_root, rel);
        if (!fs.exists(counterpart)) return true;
        const auto guard = removal_lock ? std::unique_lock(*removal_lock) : std::unique_lock<std::mutex>();
        bool empty = false;
        try {
            empty = fs.list_dir(counterpart).empty();
        } catch (const FsError& e) {
            messages.push_back(error_line(std::string(winpath::last_component(counterpart)), e.what()));
            return true;
        }
        if (!empty) return true;
        try {
            fs.remove_empty_dir(counterpart);
        } catch (const FsError&) {
            // Something appeared in it, or it is held open: it simply stays.
        }
        return true;
    });
}

}  // namespace varnholt
