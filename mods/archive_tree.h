#pragma once

#include <map>
#include <string>
#include <vector>

namespace varnholt {

// The folders and files of an archive as a tree of names, built from its entries' names
// split into components. Parent folders that have no entry of their own are there too.
class ArchiveTree {
public:
    struct Folder {
        std::map<std::string, Folder> folders;  // by name as stored
        std::vector<std::string> files;         // in the order they were added
        // Every name in this folder by its case_key: the name as stored, and whether it is a folder.
        std::map<std::string, std::pair<std::string, bool>> keys;
    };

    // Why a name cannot go into its folder.
    enum class Clash {
        none,
        case_only,        // another name there differs from it in case alone
        file_and_folder,  // the same name is a file and a folder
        twice,            // the same file a second time
    };
    struct Added {
        Clash clash = Clash::none;
        std::string other;  // the name already there, from the archive's top, "/" between components
    };

    // Adds a file or folder with its missing parents. On a clash nothing more is added.
    Added add(const std::vector<std::string>& components, bool folder);

    const Folder& top() const { return top_; }
    // The folder at these components; nullptr when the archive has none there.
    const Folder* find(const std::vector<std::string>& components) const;

private:
    Folder top_;
};

// "a/b/c": components joined with "/"; "." for none.
std::string joined(const std::vector<std::string>& components);

}  // namespace varnholt
