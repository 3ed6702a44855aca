/*
 * Converts between tree texts and folders in two flavours: one through std::filesystem on the
 * disk, one through a FileSystem for trees held in memory. Writing parses each entry: a trailing
 * "/" makes a folder, otherwise the earlier of "->" and "=" ends the name and chooses between a
 * link and a file. Reading gives every entry back in the same notation, with "\\" in link texts
 * turned to "/", sorted so two reads compare equal whatever the listing order.
 */
#include "fixture_tree.h"

#include "native_links.h"
#include "platform/win_path.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace varnholt::test {

namespace {

// The link check comes before the kind, so a link to a folder is recorded with its text and never
// entered.
void read_folder(FileSystem& fs, const std::string& folder, const std::string& prefix, Tree& tree) {
    for (const DirEntry& entry : fs.list_dir(folder)) {
        const std::string path = winpath::join(folder, entry.name);
        const std::string name = prefix + entry.name;
        if (fs.is_symlink(path)) {
            std::string text = fs.read_link(path);
            std::replace(text.begin(), text.end(), '\\', '/');
            tree.push_back(name + "->" + text);
        } else if (entry.kind == EntryKind::folder) {
            tree.push_back(name + "/");
            read_folder(fs, path, name + "/", tree);
        } else {
            const std::string content = fs.read_file(path);
            tree.push_back(content.empty() ? name : name + "=" + content);
        }
    }
}

}  // namespace

void write_tree(const fs::path& root, const Tree& tree) {
    for (const std::string& entry : tree) {
        if (!entry.empty() && entry.back() == '/') {
            fs::create_directories(root / entry.substr(0, entry.size() - 1));
            continue;
        }
        const auto arrow = entry.find("->");
        const auto equals = entry.find('=');
        // With neither marker, both finds give npos and the whole entry is the name of an empty
        // file. Example: "a/l->x=y" has the arrow at 3 before "=" at 6, so it is a link "a/l" with
        // text "x=y"; "a/f=a->b" has "=" first, so it is the file "a/f" with content "a->b".
        const std::string name = entry.substr(0, std::min(arrow, equals));
        const fs::path path = root / name;
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        if (arrow != std::string::npos && (equals == std::string::npos || arrow < equals)) {
            make_symlink(path, entry.substr(arrow + 2));
        } else {
            std::ofstream out(path, std::ios::binary);
            if (equals != std::string::npos) out << entry.substr(equals + 1);
            // Checked after the write, so a failed open and a failed write both throw.
            if (!out) throw std::runtime_error("cannot write " + path.string());
        }
    }
}

Tree read_tree(const fs::path& root) {
    Tree tree;
    // symlink_status, so a root that is a dangling link still counts as present; a missing root
    // reads as an empty tree.
    if (!fs::exists(fs::symlink_status(root))) return tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        const std::string name = path.lexically_relative(root).generic_string();
        if (is_symlink_at(path)) {
            std::string text = symlink_text(path);
            std::replace(text.begin(), text.end(), '\\', '/');
            tree.push_back(name + "->" + text);
            it.disable_recursion_pending();  // not every library knows a link to a folder as one
        } else if (fs::is_directory(fs::symlink_status(path))) {
            tree.push_back(name + "/");
        } else {
            std::ifstream in(path, std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            tree.push_back(content.empty() ? name : name + "=" + content);
        }
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

void write_tree(FileSystem& fs, const std::string& root, const Tree& tree) {
    for (const std::string& entry : tree) {
        if (!entry.empty() && entry.back() == '/') {
            fs.create_dirs(winpath::join(root, entry.substr(0, entry.size() - 1)));
            continue;
        }
        const auto arrow = entry.find("->");
        const auto equals = entry.find('=');
        const std::string name = entry.substr(0, std::min(arrow, equals));
        const std::string path = winpath::join(root, name);
        // Parents come from the last "/" in the name, since tree names use "/" whatever the file
        // system's separator; a name without one still makes sure the root itself exists.
        if (const auto slash = name.rfind('/'); slash != std::string::npos)
            fs.create_dirs(winpath::join(root, name.substr(0, slash)));
        else
            fs.create_dirs(root);
        if (arrow != std::string::npos && (equals == std::string::npos || arrow < equals))
            fs.create_file_symlink(path, entry.substr(arrow + 2));
        else
            fs.write_file(path, equals == std::string::npos ? std::string() : entry.substr(equals + 1));
    }
}

Tree read_tree(FileSystem& fs, const std::string& root) {
    Tree tree;
    if (!fs.present(root)) return tree;
    read_folder(fs, root, "", tree);
    std::sort(tree.begin(), tree.end());
    return tree;
}

}  // namespace varnholt::test
