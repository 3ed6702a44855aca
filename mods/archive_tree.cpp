/*
 * Builds a tree of an archive's names one entry at a time. add walks the components and creates
 * any missing folder. It records each name under its case_key so clashes are caught, and stores a
 * file only at the last component. find walks exact stored names.
 */
#include "mods/archive_tree.h"

#include "mods/entry_names.h"

namespace varnholt {

ArchiveTree::Added ArchiveTree::add(const std::vector<std::string>& components, bool folder) {
    Folder* at = &top_;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& name = components[i];
        // Every component but the last is a folder; the last one is a folder only when `folder` is
        // set.
        const bool as_folder = folder || i + 1 < components.size();
        const auto [known, fresh] = at->keys.try_emplace(case_key(name), name, as_folder);
        if (!fresh) {
            const auto& [stored, is_folder] = known->second;
            std::vector<std::string> other(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(i));
            other.push_back(stored);
            // Checked in order: a difference in case, then a file meeting a folder, then a
            // repeated file. A folder met again is fine, and the walk goes down into it.
            if (stored != name) return {Clash::case_only, joined(other)};
            if (is_folder != as_folder) return {Clash::file_and_folder, joined(other)};
            if (!as_folder) return {Clash::twice, joined(other)};
        } else if (!as_folder) {
            at->files.push_back(name);
            return {};
        }
        // operator[] creates a new folder or reuses an existing one.
        at = &at->folders[name];
    }
    return {};
}

const ArchiveTree::Folder* ArchiveTree::find(const std::vector<std::string>& components) const {
    const Folder* at = &top_;
    for (const std::string& name : components) {
        const auto it = at->folders.find(name);
        if (it == at->folders.end()) return nullptr;
        at = &it->second;
    }
    return at;
}

std::string joined(const std::vector<std::string>& components) {
    if (components.empty()) return ".";
    std::string text;
    for (const std::string& c : components) {
        if (!text.empty()) text += '/';
        text += c;
    }
    return text;
}

}  // namespace varnholt
