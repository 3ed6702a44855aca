#include "mods/import_temp.h"

#include <atomic>
#include <charconv>
#include <optional>

#include "platform/process.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// The PID of an import folder's name, when the name is of that form.
std::optional<long> owner_of(std::string_view name) {
    if (!is_import_folder_name(name)) return std::nullopt;
    name.remove_prefix(import_folder_prefix.size());
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-') return std::nullopt;
    return pid;
}

}  // namespace

bool is_import_folder_name(std::string_view name) { return name.substr(0, import_folder_prefix.size()) == import_folder_prefix; }

std::string new_import_folder_name() {
    static std::atomic<int> count{0};
    return std::string(import_folder_prefix) + std::to_string(current_process_id()) + "-" + std::to_string(++count);
}

void remove_import_tree(FileSystem& fs, const std::string& path) {
    // A link, or on Windows a junction too, goes as the link it is. For a real folder this
    // fails, and the folder is emptied and removed.
    try {
        fs.remove_link(path);
        return;
    } catch (const FsError&) {
    }
    for (const DirEntry& entry : fs.list_dir(path)) {
        const std::string child = winpath::join(path, entry.name);
        if (entry.kind == EntryKind::folder)
            remove_import_tree(fs, child);
        else if (entry.kind == EntryKind::folder_link || fs.is_symlink(child))
            fs.remove_link(child);
        else
            fs.remove_file(child);
    }
    fs.remove_empty_dir(path);
}

std::vector<std::string> remove_abandoned_imports(FileSystem& fs, const std::string& source) {
    std::vector<std::string> removed;
    std::vector<DirEntry> entries;
    try {
        entries = fs.list_dir(source);
    } catch (const FsError&) {
        return removed;
    }
    for (const DirEntry& entry : entries) {
        const std::optional<long> owner = owner_of(entry.name);
        if (!owner || *owner == current_process_id() || process_running(*owner)) continue;
        try {
            remove_import_tree(fs, winpath::join(source, entry.name));
            removed.push_back(entry.name);
        } catch (const FsError&) {
            // in use, or not ours to remove after all: left for the next time
        }
    }
    return removed;
}

}  // namespace varnholt
