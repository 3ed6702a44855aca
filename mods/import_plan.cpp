/*
 * Works out an import plan from an archive's headers alone, writing nothing. plan_import reads
 * every header once, refuses entries by name or kind, and feeds the rest into an ArchiveTree that
 * reports clashes; it then checks the headers' total size against the bomb limit. Only when no
 * refusal has come up does it ask the host for the path texts. It then chooses a root and pair
 * from the tree and the two game folders, lists the folders and files below that root, and places
 * the container. Every problem is recorded as a refusal in the plan rather than thrown, so a
 * caller tests plan.refused().
 */
#include "mods/import_plan.h"

#include <algorithm>
#include <array>

#include "mods/archive_tree.h"
#include "platform/archive_reader.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// One entry as its header was read.
struct Header {
    std::string name;
    // Split by name_components; empty for names such as "./" that name the archive's top.
    std::vector<std::string> components;
    ArchiveEntryKind kind;
    // Missing when the header gives no size; the size sums then count it as 0.
    std::optional<std::uint64_t> size;
    // Set when this entry drew a refusal, so plan_import skips it when listing files.
    bool refused = false;
};

// Only A to Z are lowered, and other bytes stay as they are, which is all the ASCII extension
// match needs.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The refusal an entry's header alone gives, if any.
std::optional<ImportRefusal> header_refusal(const ArchiveEntry& e) {
    // The name is checked first, so an entry whose name is bad and which is also a link or
    // encrypted yields only the name refusal; each entry gives at most one refusal here.
    if (std::optional<NameProblem> problem = entry_name_problem(e.name, e.readable))
        return ImportRefusal{ImportRefusalKind::entry_name, e.name, problem, {}, {}, {}};
    const auto refusal = [&e](ImportRefusalKind kind) { return ImportRefusal{kind, e.name, {}, {}, {}, {}}; };
    switch (e.kind) {
        case ArchiveEntryKind::symlink: return refusal(ImportRefusalKind::symlink);
        case ArchiveEntryKind::hardlink: return refusal(ImportRefusalKind::hardlink);
        case ArchiveEntryKind::special: return refusal(ImportRefusalKind::special);
        default: break;
    }
    if (e.encrypted) return refusal(ImportRefusalKind::encrypted_entry);
    return std::nullopt;
}

// Called only for a clash other than none; any clash kind not named here is reported as twice.
ImportRefusalKind clash_kind(ArchiveTree::Clash clash) {
    switch (clash) {
        case ArchiveTree::Clash::case_only: return ImportRefusalKind::case_clash;
        case ArchiveTree::Clash::file_and_folder: return ImportRefusalKind::file_and_folder;
        default: return ImportRefusalKind::twice;
    }
}

// Reads every header; refusals for the entries that may not be unpacked, and for an archive
// that cannot be read (then `readable` is false).
std::vector<Header> read_headers(FileSystem& fs, ImportPlan& plan, ArchiveTree& tree, bool& readable) {
    // Declared outside the try, so the headers read before a failure are still returned and
    // counted in plan.entries.
    std::vector<Header> headers;
    const auto unreadable = [&](ImportRefusalKind kind, const std::string& why) {
        plan.refusals.push_back({kind, plan.archive_file, {}, {}, why, {}});
        readable = false;
    };
    readable = true;
    try {
        ArchiveReader reader(fs, plan.request.archive);
        plan.archive_size = reader.archive_size();
        ArchiveEntry e;
        while (reader.next(e)) {
            // Set inside the loop, so an archive with no entries leaves format empty.
            plan.format = reader.format_name();
            Header h{e.name, name_components(e.name), e.kind, e.size};
            if (std::optional<ImportRefusal> refusal = header_refusal(e)) {
                plan.refusals.push_back(std::move(*refusal));
                h.refused = true;
            } else if (!h.components.empty()) {
                const ArchiveTree::Added added = tree.add(h.components, h.kind == ArchiveEntryKind::folder);
                if (added.clash != ArchiveTree::Clash::none) {
                    plan.refusals.push_back({clash_kind(added.clash), e.name, {}, added.other, {}, {}});
                    h.refused = true;
                }
            }
            // Counted for every file entry, refused ones included, with an unknown size as 0; this
            // is the sum the bomb check in plan_import compares.
            if (h.kind == ArchiveEntryKind::file) plan.unpacked_size += h.size.value_or(0);
            headers.push_back(std::move(h));
        }
    } catch (const ArchiveError& e) {
        // Either kind of error ends the reading with one refusal naming the archive file; the
        // ArchiveError's own flag decides whether it counts as encrypted.
        unreadable(e.encrypted() ? ImportRefusalKind::encrypted_archive : ImportRefusalKind::unreadable_archive, e.what());
    } catch (const FsError& e) {
        unreadable(ImportRefusalKind::unreadable_archive, e.what());
    }
    plan.entries = headers.size();
    return headers;
}

// What the game folder at `destination` has, for finding the root.
GameFolderView game_folder(FileSystem& fs, const std::string& destination) {
    GameFolderView view;
    // No destination set: an empty view, with no folders and no has_file.
    if (destination.empty()) return view;
    try {
        for (const DirEntry& e : fs.list_dir(destination))
            if (e.kind == EntryKind::folder || e.kind == EntryKind::folder_link) view.top_folders.push_back(e.name);
    } catch (const FsError&) {
        return view;  // not there yet, or not to be read: only the known folders count
    }
    // The destination is captured by value, so the test stays valid after this function returns;
    // fs is captured by reference and must outlive the view.
    view.has_file = [&fs, destination](const std::string& relative) {
        return fs.present(winpath::join(destination, relative));
    };
    return view;
}

// Depth first, each folder before the ones inside it, so every parent precedes its children: a top
// with A containing B gives "A", then "A/B". Folders come from the tree, not from headers, so
// entry is 0 and archive_name is empty.
void add_folders(const ArchiveTree::Folder& folder, const std::string& below, std::vector<ImportItem>& out) {
    for (const auto& [name, sub] : folder.folders) {
        const std::string path = below.empty() ? name : below + "/" + name;
        out.push_back({0, {}, path, std::nullopt});
        add_folders(sub, path, out);
    }
}

// The part of the entry's components below the root; nothing when it lies outside.
std::optional<std::string> below_root(const std::vector<std::string>& components, const std::vector<std::string>& root) {
    // The entry must be strictly deeper than the root and start with all its components: with root
    // {"Mods"}, {"Mods","a.lua"} gives "a.lua", while {"Mods"} itself and {"Other","a.lua"} give
    // nothing.
    if (components.size() <= root.size() || !std::equal(root.begin(), root.end(), components.begin())) return std::nullopt;
    std::vector<std::string> rest(components.begin() + static_cast<std::ptrdiff_t>(root.size()), components.end());
    return joined(rest);
}

void choose_reading(FileSystem& fs, ImportPlan& plan, const ArchiveTree& tree, const PathTexts& texts) {
    // One view per pair, in the order of texts; an unset or unreadable destination gives an empty
    // view.
    const std::array<GameFolderView, 2> game{game_folder(fs, texts[0].destination),
                                             game_folder(fs, texts[1].destination)};
    RootSearch search = find_root(tree, game, plan.request.pair, plan.request.root);
    const auto refuse = [&](ImportRefusalKind kind) {
        const std::string root = plan.request.root ? joined(*plan.request.root) : std::string();
        // The refusal carries the requested root, or empty text without one, and the candidate
        // readings, moved out since search is not used afterwards.
        plan.refusals.push_back({kind, plan.archive_file, {}, root, {}, std::move(search.readings)});
    };
    switch (search.outcome) {
        // Only this outcome sets plan.reading; plan_import stops when it stays empty.
        case RootSearch::Outcome::found: plan.reading = search.readings.front(); break;
        case RootSearch::Outcome::ambiguous: refuse(ImportRefusalKind::ambiguous); break;
        case RootSearch::Outcome::none: refuse(ImportRefusalKind::no_root); break;
        case RootSearch::Outcome::root_missing: refuse(ImportRefusalKind::root_missing); break;
    }
}

void place_container(FileSystem& fs, ImportPlan& plan, const PairTexts& texts) {
    const auto refuse = [&plan](ImportRefusalKind kind, std::string subject, std::optional<NameProblem> problem = {}) {
        plan.refusals.push_back({kind, std::move(subject), std::move(problem), {}, {}, {}});
    };
    const std::string category(path_pair(plan.reading->pair).category);
    // Each check returns on refusal, so at most one of a bad name, an unset source folder and a
    // missing source folder is recorded, and the container path is worked out only once both name
    // and folder pass.
    if (std::optional<NameProblem> problem = folder_name_problem(plan.name))
        return refuse(ImportRefusalKind::bad_name, plan.name, problem);
    // Kept even when empty, so the plan shows the source as set.
    plan.source = texts.source;
    if (texts.source.empty()) return refuse(ImportRefusalKind::no_source_folder, category);
    if (!fs.is_dir(texts.source)) return refuse(ImportRefusalKind::missing_source_folder, texts.source);
    try {
        plan.container = fs.absolute(winpath::join(texts.source, plan.name));
    } catch (const FsError& e) {
        // A failure to make the path absolute is reported as a missing source folder, with the
        // error text as detail.
        plan.refusals.push_back({ImportRefusalKind::missing_source_folder, texts.source, {}, {}, e.what(), {}});
        return;
    }
    // Anything of that name blocks the import, not only a folder; for category C and name N the
    // subject is "C/N".
    if (fs.present(plan.container)) refuse(ImportRefusalKind::name_taken, category + "/" + plan.name);
}

// The length of the archive's extension at the end of the name; 0 for none (or only that).
std::size_t archive_extension(const std::string& file) {
    const std::string lower = lower_ascii(file);
    for (const char* extension : {".tar.gz", ".tar.bz2", ".tar.xz", ".tgz", ".tbz2", ".txz", ".zip", ".7z", ".rar", ".tar"}) {
        const std::string_view ext(extension);
        // The strict > needs at least one character before the extension, so ".zip" alone counts
        // as none; "Mod.Tar.GZ" gives 7.
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) return ext.size();
    }
    return 0;
}

}  // namespace

// Without a reading the pair falls back to saved_games.
ContainerRef ImportPlan::container_ref() const { return {reading ? reading->pair : PairId::saved_games, name}; }

bool is_archive_name(const std::string& file) { return archive_extension(file) > 0; }

std::string default_container_name(const std::string& archive_file) {
    // Cuts the extension off the original name, keeping its case: "Mod.Tar.GZ" gives "Mod"; a name
    // without a known extension stays whole.
    return archive_file.substr(0, archive_file.size() - archive_extension(archive_file));
}

ImportPlan plan_import(FileSystem& fs, JobHost& host, const ImportRequest& request) {
    ImportPlan plan;
    plan.request = request;
    plan.archive_file = std::string(winpath::last_component(request.archive));
    plan.name = request.name.value_or(default_container_name(plan.archive_file));

    ArchiveTree tree;
    bool readable = true;
    const std::vector<Header> headers = read_headers(fs, plan, tree, readable);
    // An unreadable archive stops here, before the bomb check, with only its reading refusal.
    if (!readable) return plan;
    // The smaller of 100 times the archive's size and the fixed cap: a 50 MB archive may unpack to
    // 5 GB, a 300 MB one to 20 GB rather than 30 GB.
    plan.size_limit = std::min(plan.archive_size * bomb_ratio, bomb_limit_bytes);
    if (plan.unpacked_size > plan.size_limit)
        plan.refusals.push_back(
            {ImportRefusalKind::bomb, plan.archive_file, {}, {}, {}, {}, plan.unpacked_size, plan.archive_size});

    // The entries come first: an archive with entries that may not be unpacked is refused
    // however it would be read.
    if (plan.refused()) return plan;
    // The host is asked for the path texts only once the entries have passed.
    const PathTexts texts = read_path_texts(host);
    choose_reading(fs, plan, tree, texts);
    if (!plan.reading) return plan;

    const std::vector<std::string>& root = plan.reading->root;
    if (const ArchiveTree::Folder* top = tree.find(root)) add_folders(*top, {}, plan.folders);
    // i counts all headers, refused and empty ones included, so ImportItem.entry matches the
    // entry's place among the archive's entries.
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const Header& h = headers[i];
        if (h.components.empty() || h.refused) continue;  // "./" and the like name the top itself
        const std::optional<std::string> path = below_root(h.components, root);
        if (!path) {
            // The root folder's own entry lies outside by below_root's rule but is not reported as
            // left out.
            if (h.components != root) plan.left_out.push_back(h.name);
            continue;
        }
        // Folder entries are skipped here, since plan.folders already came from the tree.
        if (h.kind == ArchiveEntryKind::file) plan.files.push_back({i, h.name, *path, h.size});
    }
    // This refusal does not return, so the container's place is still checked and its refusals may
    // follow.
    if (plan.files.empty()) plan.refusals.push_back({ImportRefusalKind::nothing_to_import, plan.archive_file, {}, {}, {}, {}});
    // texts is indexed by the pair's enum value, the same order choose_reading used for the game
    // folders.
    place_container(fs, plan, texts[static_cast<std::size_t>(plan.reading->pair)]);
    return plan;
}

}  // namespace varnholt
