/*
 * Implements a file system held in memory that follows Windows path rules: a map of roots (a
 * drive, a share or a bare "\\"), each owning a tree of nodes for folders, files and links. Every
 * public operation except time_now takes mutex_, resolves its path with find, which cuts it into a
 * root and names with split and walks them with walk, following links up to most_links_followed
 * deep, and then checks the resulting Place before it changes the tree. Failures throw FsError
 * with a std::errc code through fail; the queries turn these into false or no value. Times come
 * from one global counter, so a later change always reads a larger time.
 */
#include "memory_file_system.h"

#include <atomic>
#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/win_path.h"

namespace varnholt::test {

// Children are owned through unique_ptr, so erasing an entry frees the whole subtree below it.
struct MemoryFileSystem::Node {
    enum class Kind { folder, file, link };
    Kind kind;
    std::string data;  // a file's bytes or a link's text
    std::int64_t made = 0;     // the clock's reading when it was made
    std::int64_t written = 0;  // and when its bytes were last written
    // std::map compares names byte by byte, so names that differ only in case are different
    // entries and listings come out in byte order.
    std::map<std::string, std::unique_ptr<Node>> entries;  // a folder's, sorted by name
};

namespace {

using Node = MemoryFileSystem::Node;
using Kind = Node::Kind;

// A single lookup that follows more links than this fails with too_many_symbolic_link_levels,
// which also ends link loops.
constexpr int most_links_followed = 40;  // as Linux allows

// Every failure leaves here.
[[noreturn]] void fail(const char* operation, const std::string& path, std::errc error, const std::string& to = {}) {
    // `to` is appended only by two-path operations such as rename, giving "Cannot rename 'a' ->
    // 'b': ...".
    const std::error_code code = std::make_error_code(error);
    std::string what = std::string(operation) + " '" + path + "'";
    if (!to.empty()) what.append(" -> '").append(to).append("'");
    what.append(": ").append(code.message());
    throw FsError(what, code);
}

// Every change reads a later time: times tell the order of changes.
std::int64_t tick() {
    // Shared by every instance and atomic, because time_now reads it without a lock and several
    // file systems may tick at once; no two calls ever read the same time.
    static std::atomic<std::int64_t> clock{1'000'000'000};
    return ++clock;
}

std::unique_ptr<Node> make(Kind kind, std::string data = {}) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->data = std::move(data);
    // A new node's made and written times start equal; only write_file moves written on later.
    node->made = node->written = tick();
    return node;
}

bool has_drive(std::string_view path) {
    // A letter followed by ":", as in "C:" or "c:x"; it says nothing about what follows.
    return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool rooted_without_drive(std::string_view path) {
    // "\\x" is rooted without a drive; "\\\\server" starts with two separators, a share, and gives
    // false.
    return !path.empty() && winpath::is_separator(path[0]) &&
           !(path.size() > 1 && winpath::is_separator(path[1]));
}

// Searches the whole subtree; rename uses it to refuse moving a folder into itself or below
// itself.
bool holds(const Node& node, const Node* wanted) {
    if (&node == wanted) return true;
    for (const auto& [name, entry] : node.entries)
        if (holds(*entry, wanted)) return true;
    return false;
}

}  // namespace

// Looks the file up again at every write, so that a file deleted or moved meanwhile fails
// the write as it would on a disk that lost it, rather than write into a node that is gone.
class MemoryFileSystem::Writer final : public FileWriter {
public:
    Writer(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    // Each write looks the path up again and appends, so bytes land in whatever file node is at
    // that path at that moment.
    void write(std::string_view bytes) override { fs_.append(path_, bytes); }
    // Appending nothing only checks that the file is still there, so finish fails for a file
    // deleted or moved after creation.
    void finish() override { fs_.append(path_, {}); }

private:
    MemoryFileSystem& fs_;
    const std::string path_;
};

namespace {

// Keeps its own copy of the bytes as they were at open_file, so later writes to the file do not
// show in an open reader.
class MemoryReader final : public FileReader {
public:
    explicit MemoryReader(std::string data) : data_(std::move(data)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        // A position at or past the end reads 0 bytes, which also covers a seek beyond the end.
        const std::size_t n = at_ >= data_.size() ? 0 : std::min(size, data_.size() - at_);
        data_.copy(buffer, n, at_);
        at_ += n;
        return n;
    }
    // The offset is not clamped; reads past the end simply return 0.
    void seek(std::uint64_t offset) override { at_ = static_cast<std::size_t>(offset); }
    std::uint64_t size() const override { return data_.size(); }

private:
    const std::string data_;
    std::size_t at_ = 0;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() = default;
MemoryFileSystem::~MemoryFileSystem() = default;

// Makes the path absolute and normal, then cuts it into a root and the names below it; example:
// the normal path "C:\\w\\x" gives the root "C:\\", rest 3 and the names {"w", "x"}.
MemoryFileSystem::Parts MemoryFileSystem::split(const std::string& path, const char* operation) const {
    // A NUL inside a path is refused with invalid_argument, and the message shows the path only up
    // to the NUL.
    if (path.find('\0') != std::string::npos) fail(operation, path.substr(0, path.find('\0')), std::errc::invalid_argument);
    std::string full = path;
    if (!winpath::is_absolute(full))
        // A bare drive ("C:x") counts from that drive's root.
        full = has_drive(full) ? full.substr(0, 2) + "\\" + full.substr(2) : winpath::join(working_dir_, full);
    else if (rooted_without_drive(full) && has_drive(working_dir_))
        full = working_dir_.substr(0, 2) + full;
    full = winpath::normalise(full);

    Parts parts;
    std::size_t rest = 0;
    if (has_drive(full)) {
        parts.root = full.substr(0, 2) + "\\";
        rest = 3;
    } else if (full.size() > 1 && full[0] == '\\' && full[1] == '\\') {
        const std::size_t server_end = full.find('\\', 2);
        const std::size_t share_end = server_end == std::string::npos ? server_end : full.find('\\', server_end + 1);
        parts.root = full.substr(0, share_end);
        rest = share_end == std::string::npos ? full.size() : share_end + 1;
    } else {
        // Anything else absolute falls under the bare root "\\", its names starting after the
        // first character.
        parts.root = "\\";
        rest = 1;
    }
    while (rest < full.size()) {
        std::size_t end = full.find('\\', rest);
        if (end == std::string::npos) end = full.size();
        parts.names.push_back(full.substr(rest, end - rest));
        rest = end + 1;
    }
    return parts;
}

// Each lookup starts a fresh link count; walk carries it through every link followed on the way.
MemoryFileSystem::Place MemoryFileSystem::find(const std::string& path, bool follow_last, const char* operation) {
    int links_followed = 0;
    return walk(split(path, operation), follow_last, links_followed, path, operation);
}

MemoryFileSystem::Place MemoryFileSystem::walk(Parts parts, bool follow_last, int& links_followed,
                                               const std::string& path, const char* operation) {
    // A root is created on first touch, even by a query, so every drive or share reads as an
    // existing empty folder.
    std::unique_ptr<Node>& root = roots_[parts.root];
    if (!root) root = make(Kind::folder);
    // A root's Place has a null folder; callers use that to refuse deleting, renaming or creating
    // at a root.
    Place place{nullptr, {}, root.get(), parts.root};
    for (std::size_t i = 0; i < parts.names.size(); ++i) {
        Node* folder = place.node;
        // Only folders are walked into; links met on the way were already followed below, so a
        // file here fails with not_a_directory.
        if (folder->kind != Kind::folder) fail(operation, path, std::errc::not_a_directory);
        const std::string& name = parts.names[i];
        const bool last = i + 1 == parts.names.size();
        const std::string text = winpath::join(place.text, name);
        const auto it = folder->entries.find(name);
        Node* node = it == folder->entries.end() ? nullptr : it->second.get();
        // A missing name fails only in the middle; a missing last name returns a Place with a null
        // node, which the create operations fill in.
        if (node == nullptr && !last) fail(operation, path, std::errc::no_such_file_or_directory);
        // A link in the middle is always followed; the last one only when follow_last is set.
        if (node != nullptr && node->kind == Kind::link && (!last || follow_last)) {
            if (++links_followed > most_links_followed) fail(operation, path, std::errc::too_many_symbolic_link_levels);
            const std::string folder_text = place.text;
            // Relative link text counts from the folder that holds the link; the names still to
            // walk are appended, and the new path is split and walked from its own root with the
            // same count. Example: a link "C:\\a\\l" with text "..\\b" met while resolving
            // "C:\\a\\l\\x" continues with "C:\\a\\..\\b\\x".
            std::string target = winpath::is_absolute(node->data) ? node->data : winpath::join(folder_text, node->data);
            for (std::size_t j = i + 1; j < parts.names.size(); ++j) target = winpath::join(target, parts.names[j]);
            return walk(split(target, operation), follow_last, links_followed, path, operation);
        }
        // place.text is built from the names actually walked, so after a link it spells the
        // target's path, not the link's.
        place = {folder, name, node, text};
    }
    return place;
}

// A link is listed as folder_link only when it resolves to a folder; a link to a file, a broken
// link and a link loop all list as a file.
EntryKind MemoryFileSystem::kind_of(const Place& folder, const std::string& name, const Node& node) {
    if (node.kind == Kind::folder) return EntryKind::folder;
    if (node.kind == Kind::file) return EntryKind::file;
    try {
        // Runs under list_dir's lock; find takes none, so this does not lock twice.
        const Place target = find(winpath::join(folder.text, name), true, "Cannot list");
        return target.node != nullptr && target.node->kind == Kind::folder ? EntryKind::folder_link : EntryKind::file;
    } catch (const FsError&) {
        return EntryKind::file;
    }
}

bool MemoryFileSystem::exists(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        // Follows links, so a broken link does not exist; present below does not follow and counts
        // it.
        return find(path, true, "Cannot check").node != nullptr;
    } catch (const FsError&) {
        return false;
    }
}

bool MemoryFileSystem::present(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        return find(path, false, "Cannot check").node != nullptr;
    } catch (const FsError&) {
        return false;
    }
}

bool MemoryFileSystem::is_symlink(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        // Looked up without following the last name, so the link itself is tested rather than its
        // target.
        const Node* node = find(path, false, "Cannot check").node;
        return node != nullptr && node->kind == Kind::link;
    } catch (const FsError&) {
        return false;
    }
}

bool MemoryFileSystem::is_dir(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        const Node* node = find(path, true, "Cannot check").node;
        return node != nullptr && node->kind == Kind::folder;
    } catch (const FsError&) {
        return false;
    }
}

std::optional<std::int64_t> MemoryFileSystem::written_at(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        const Node* node = find(path, true, "Cannot check").node;
        // Follows links, so a link answers with its target's write time.
        return node ? std::optional<std::int64_t>(node->written) : std::nullopt;
    } catch (const FsError&) {
        return std::nullopt;
    }
}

std::optional<std::uint64_t> MemoryFileSystem::size_of(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        const Node* node = find(path, true, "Cannot check").node;
        if (!node || node->kind != Kind::file) return std::nullopt;
        return node->data.size();
    } catch (const FsError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> MemoryFileSystem::made_at(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        // Not following the last name, so a link answers with the time the link itself was made.
        const Node* node = find(path, false, "Cannot check").node;
        return node ? std::optional<std::int64_t>(node->made) : std::nullopt;
    } catch (const FsError&) {
        return std::nullopt;
    }
}

// From the same counter as every change, so it is later than anything made or written before the
// call.
std::int64_t MemoryFileSystem::time_now() { return tick(); }

// A folder's node lives as long as the folder: its address tells it from every other one.
std::optional<FolderId> MemoryFileSystem::folder_id(const std::string& path) {
    const std::lock_guard lock(mutex_);
    try {
        const Node* node = find(path, true, "Cannot check").node;
        if (node == nullptr || node->kind != Kind::folder) return std::nullopt;
        // The node's address is unique among live folders; a folder removed and made again gets a
        // new node and so may get another id.
        return FolderId{1, reinterpret_cast<std::uintptr_t>(node)};
    } catch (const FsError&) {
        return std::nullopt;
    }
}

std::vector<DirEntry> MemoryFileSystem::list_dir(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot list";
    const Place place = find(path, true, operation);
    // A missing last name gives a Place with no node rather than throwing, so it is checked here.
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind != Kind::folder) fail(operation, path, std::errc::not_a_directory);
    std::vector<DirEntry> entries;
    // Entries come in the map's name order; kind_of may follow each link to tell a link to a
    // folder.
    for (const auto& [name, node] : place.node->entries) entries.push_back({name, kind_of(place, name, *node)});
    return entries;
}

// Both ends are looked up without following their last name, so a link is moved itself, not its
// target. It refuses a missing source, a root at either end, an existing target and a move into
// the source's own subtree; example: "C:\\a" to "C:\\a\\b" finds target.folder inside the node of
// "a" and fails with invalid_argument.
void MemoryFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot rename";
    const auto refuse = [&](std::errc error) { fail(operation, from, error, to); };
    Place source;
    Place target;
    try {
        source = find(from, false, operation);
        target = find(to, false, operation);
    } catch (const FsError& e) {
        // A lookup failure is raised again with both paths in the message, keeping its error code.
        refuse(static_cast<std::errc>(e.code().value()));
    }
    if (source.node == nullptr) refuse(std::errc::no_such_file_or_directory);
    if (source.folder == nullptr || target.folder == nullptr) refuse(std::errc::device_or_resource_busy);  // a root
    if (target.node != nullptr) refuse(std::errc::file_exists);
    if (holds(*source.node, target.folder)) refuse(std::errc::invalid_argument);  // into itself
    // The node is moved out before its entry is erased, so it survives the erase; within one
    // folder the erase comes before the insert, so a same-folder rename works.
    auto moved = std::move(source.folder->entries.at(source.name));
    source.folder->entries.erase(source.name);
    target.folder->entries[target.name] = std::move(moved);
}

void MemoryFileSystem::remove_link(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot delete link";
    const Place place = find(path, false, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    // Only links: a file or folder at the path is refused with invalid_argument.
    if (place.node->kind != Kind::link) fail(operation, path, std::errc::invalid_argument);
    place.folder->entries.erase(place.name);
}

std::string MemoryFileSystem::read_link(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot read link";
    const Place place = find(path, false, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind != Kind::link) fail(operation, path, std::errc::invalid_argument);
    return place.node->data;
}

void MemoryFileSystem::remove_file(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot delete";
    const Place place = find(path, false, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    // Folders and links are refused, so remove_link and remove_empty_dir stay the only ways to
    // remove those.
    if (place.node->kind == Kind::folder) fail(operation, path, std::errc::is_a_directory);
    if (place.node->kind == Kind::link) fail(operation, path, std::errc::invalid_argument);
    place.folder->entries.erase(place.name);
}

void MemoryFileSystem::create_file_symlink(const std::string& path, const std::string& target) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot create link";
    if (target.find('\0') != std::string::npos) fail(operation, path, std::errc::invalid_argument);
    const Place place = find(path, false, operation);
    // Nothing is checked at the target: a link may name a path that does not exist. A link at a
    // root finds the root node there and fails with file_exists.
    if (place.node != nullptr) fail(operation, path, std::errc::file_exists);
    place.folder->entries[place.name] = make(Kind::link, target);
}

// Walks each prefix of the path in turn, so every missing level is made; example: "C:\\a\\b" with
// nothing there makes "C:\\a", then "C:\\a\\b". An existing folder, or a link that resolves to
// one, is passed through; a path with no names, a root, succeeds at once.
void MemoryFileSystem::create_dirs(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot create folder";
    const Parts parts = split(path, operation);
    Parts prefix{parts.root, {}};
    for (const std::string& name : parts.names) {
        prefix.names.push_back(name);
        const bool last = prefix.names.size() == parts.names.size();
        int links_followed = 0;
        // The last name of each prefix is not followed, so a link there is seen as a link and
        // checked below.
        const Place place = walk(prefix, false, links_followed, path, operation);
        if (place.node == nullptr) {
            place.folder->entries[place.name] = make(Kind::folder);
            continue;
        }
        if (place.node->kind == Kind::folder) continue;
        if (place.node->kind == Kind::link) {
            Node* target = nullptr;
            try {
                // The same count goes on, so a chain of links is still bounded by
                // most_links_followed.
                target = walk(prefix, true, links_followed, path, operation).node;
            } catch (const FsError&) {
                // leads nowhere
            }
            if (target != nullptr && target->kind == Kind::folder) continue;
            // A broken link is taken for a missing folder below which nothing can be made.
            if (target == nullptr && !last) fail(operation, path, std::errc::no_such_file_or_directory);
        }
        // Reached for a file, a link to a file, or a broken link as the last name.
        fail(operation, path, std::errc::not_a_directory);
    }
}

void MemoryFileSystem::remove_empty_dir(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot remove folder";
    const Place place = find(path, false, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind != Kind::folder) fail(operation, path, std::errc::not_a_directory);
    if (!place.node->entries.empty()) fail(operation, path, std::errc::directory_not_empty);
    // Tested after emptiness, so a non-empty root reports directory_not_empty before
    // device_or_resource_busy.
    if (place.folder == nullptr) fail(operation, path, std::errc::device_or_resource_busy);  // a root
    place.folder->entries.erase(place.name);
}

std::string MemoryFileSystem::read_file(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot open";
    const Place place = find(path, true, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind == Kind::folder) fail(operation, path, std::errc::is_a_directory);
    // find followed every link, so the node is a file here and its bytes are returned as a copy.
    return place.node->data;
}

void MemoryFileSystem::write_file(const std::string& path, std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot open";
    // Through a broken link too, as opening for writing creates the file it names.
    const Place place = find(path, true, operation);
    // A null folder means the path is a root, which is a folder.
    if (place.folder == nullptr || (place.node != nullptr && place.node->kind == Kind::folder))
        fail(operation, path, std::errc::is_a_directory);
    // A new file's made and written times start equal; an existing file keeps its made time and
    // gets a new written time.
    if (place.node == nullptr)
        place.folder->entries[place.name] = make(Kind::file, std::string(bytes));
    else {
        place.node->data.assign(bytes);
        place.node->written = tick();
    }
}

// One step in memory: every other thread sees the old bytes or the new, as replace_file promises.
void MemoryFileSystem::replace_file(const std::string& path, std::string_view bytes) { write_file(path, bytes); }

std::string MemoryFileSystem::read_regular_file(const std::string& path, std::size_t limit) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot open";
    const Place place = find(path, true, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind == Kind::folder) fail(operation, path, std::errc::is_a_directory);
    // A file exactly `limit` bytes long still reads; one byte more fails with file_too_large.
    if (place.node->data.size() > limit) fail(operation, path, std::errc::file_too_large);
    return place.node->data;
}

std::unique_ptr<FileWriter> MemoryFileSystem::create_new_file(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot create";
    // Not following the last name, so any link at the name, even a broken one, counts as existing.
    const Place place = find(path, false, operation);
    if (place.folder == nullptr || place.node != nullptr) fail(operation, path, std::errc::file_exists);
    // The empty file exists as soon as this returns; the writer's bytes arrive later through
    // append.
    place.folder->entries[place.name] = make(Kind::file);
    return std::make_unique<Writer>(*this, path);
}

void MemoryFileSystem::append(const std::string& path, std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot write";
    // Looked up by the same path as create_new_file without following, so only the file node that
    // was made there, or one put there since, is written.
    const Place place = find(path, false, operation);
    if (place.node == nullptr || place.node->kind != Kind::file) fail(operation, path, std::errc::no_such_file_or_directory);
    place.node->data.append(bytes);
}

std::unique_ptr<FileReader> MemoryFileSystem::open_file(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot open";
    const Place place = find(path, true, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind == Kind::folder) fail(operation, path, std::errc::is_a_directory);
    // MemoryReader takes its own copy of the bytes at this moment.
    return std::make_unique<MemoryReader>(place.node->data);
}

void MemoryFileSystem::create_folder(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot create folder";
    const Place place = find(path, false, operation);
    if (place.folder == nullptr || place.node != nullptr) fail(operation, path, std::errc::file_exists);
    place.folder->entries[place.name] = make(Kind::folder);
}

// Nothing is buffered in memory, so this only checks that the path is an existing folder.
void MemoryFileSystem::flush_tree(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const char* operation = "Cannot flush";
    const Place place = find(path, true, operation);
    if (place.node == nullptr) fail(operation, path, std::errc::no_such_file_or_directory);
    if (place.node->kind != Kind::folder) fail(operation, path, std::errc::not_a_directory);
}

// Works on the text alone, without normalising or looking anything up; example with working
// directory "C:\\w": "\\x" gives "C:\\x" and "y" gives "C:\\w\\y".
std::string MemoryFileSystem::absolute(const std::string& path) {
    const std::lock_guard lock(mutex_);
    if (winpath::is_absolute(path))
        return rooted_without_drive(path) && has_drive(working_dir_) ? working_dir_.substr(0, 2) + path : path;
    return winpath::join(working_dir_, path);
}

std::string MemoryFileSystem::resolved(const std::string& path) {
    // absolute takes mutex_ itself, so it is called before the lock here; std::mutex cannot be
    // locked twice by one thread.
    const std::string full = winpath::normalise(absolute(path));
    const std::lock_guard lock(mutex_);
    // The longest part that is there resolves; what follows it is appended as it stands.
    std::vector<std::string> rest;
    // Climbs up one name at a time until something exists. Example: with "C:\\a\\l" a link to
    // "C:\\t" and "C:\\a\\l\\new" missing, the parent resolves to place.text "C:\\t" and the
    // result is "C:\\t\\new".
    std::string there = full;
    for (;;) {
        try {
            const Place place = find(there, true, "resolve");
            if (place.node != nullptr) {
                std::string out = winpath::normalise(place.text);
                for (auto it = rest.rbegin(); it != rest.rend(); ++it) out = winpath::join(out, *it);
                return winpath::normalise(out);
            }
        } catch (const FsError&) {
            // a component on the way is missing or no folder: look one level up
        }
        const std::string_view name = winpath::last_component(there);
        // Nothing on the way exists, down to a root or a path without names: the full path is
        // returned as it is.
        if (name.empty()) return full;
        std::string parent = winpath::normalise(std::string_view(there).substr(0, there.size() - name.size()));
        if (parent == there || parent == ".") return full;
        rest.emplace_back(name);
        there = std::move(parent);
    }
}

void MemoryFileSystem::set_working_dir(const std::string& path) {
    // Only a path with a drive or share is accepted, so split can always give relative and rooted
    // paths a full root.
    if (!winpath::is_absolute(path) || rooted_without_drive(path))
        throw std::invalid_argument("the working directory needs a drive or a share: " + path);
    const std::lock_guard lock(mutex_);
    working_dir_ = winpath::normalise(path);
}

}  // namespace varnholt::test
