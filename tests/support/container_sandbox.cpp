/*
 * Keeps a fixture folder with two pairs of source and game folders, registered with the recording
 * host under their category names, and translates tree texts between the "@" placeholder and the
 * folder's generic path, both ways. list hands the host's path texts, each stored at its pair's
 * id, to list_containers; pick then finds containers in that result by reference.
 */
#include "container_sandbox.h"

#include <algorithm>
#include <stdexcept>

#include "platform/file_system.h"

namespace varnholt::test {

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that itself contains `from` is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

ContainerSandbox::ContainerSandbox(Where where) : dir(where) {
    host.pairs["SavedGames"] = {dir.str("sg"), dir.str("game")};
    host.pairs["DCS Root"] = {dir.str("root"), dir.str("install")};
}

void ContainerSandbox::write(const Tree& tree) const {
    Tree expanded;
    for (const std::string& entry : tree) expanded.push_back(replaced(entry, "@", dir.generic()));
    dir.write(expanded);
}

Tree ContainerSandbox::tree() const {
    Tree out;
    // The reverse of write, so a tree read back compares equal to the "@" tree that was written.
    for (const std::string& entry : dir.read()) out.push_back(replaced(entry, dir.generic(), "@"));
    return out;
}

ContainerList ContainerSandbox::list(FileSystem& fs) {
    PathTexts texts;
    for (const PathPair& pair : PATH_PAIRS) texts[static_cast<std::size_t>(pair.id)] = host.pairs[std::string(pair.category)];
    return list_containers(fs, texts);
}

std::vector<const Container*> ContainerSandbox::pick(const ContainerList& all,
                                                     const std::vector<std::string>& references) {
    std::vector<const Container*> out;
    for (const std::string& reference : references) {
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const Container& c) { return c.reference() == reference; });
        // A reference missing from `all` fails the test's setup at once instead of yielding a null
        // pointer.
        if (it == all.end()) throw std::runtime_error("no container " + reference);
        // The pointers point into `all`, so they are usable only while that list is kept
        // unchanged.
        out.push_back(&*it);
    }
    return out;
}

}  // namespace varnholt::test
