/*
 * Builds the routine around a game update from the container list and the activation record.
 * active_containers and half_done_containers collect what must come out. switch_entries and
 * switch_to turn that into a job of unlink entries followed by link entries. game_files_under
 * stamps the game's own files under one container with size and write time, and update_changes
 * compares the stamps taken at parking with those taken after the update.
 */
#include "mods/game_update.h"

#include <algorithm>
#include <map>

#include "mods/verify.h"

namespace varnholt {

std::vector<const Container*> active_containers(const ContainerList& all, const ActivationRecord& record) {
    std::vector<const Container*> out;
    for (const RecordedContainer& r : record.active)
        if (const Container* c = find_container(all, {r.pair, r.name}); c && r.is(*c)) out.push_back(c);
    return out;
}

std::vector<const Container*> half_done_containers(const ContainerList& all, const ActivationRecord& record) {
    std::vector<const Container*> out;
    for (const Container& c : all)
        if (!record.holds_active(c) && record.interrupted_step(c.ref())) out.push_back(&c);
    return out;
}

FoundContainers find_containers(const ContainerList& all, const std::vector<ContainerRef>& refs) {
    FoundContainers out;
    for (const ContainerRef& ref : refs) {
        if (const Container* c = find_container(all, ref))
            out.found.push_back(c);
        else
            out.missing.push_back(ref);
    }
    return out;
}

std::vector<JobEntry> switch_entries(const std::vector<const Container*>& out, const std::vector<const Container*>& wanted) {
    std::vector<JobEntry> entries;
    // Only the unwanted ones are unlinked; a wanted container that is already active is not taken
    // out but linked again by the next loop, which is what puts the stack into wanted's order.
    for (const Container* c : out)
        if (std::find(wanted.begin(), wanted.end(), c) == wanted.end()) entries.push_back({c, JobMode::unlink});
    for (const Container* c : wanted) entries.push_back({c, JobMode::link});
    return entries;
}

std::vector<JobEntry> switch_to(const ContainerList& all, const ActivationRecord& record,
                                const std::vector<const Container*>& wanted) {
    std::vector<const Container*> out = active_containers(all, record);
    // Half-done containers come after the active ones, so their unlink entries follow those of the
    // active containers.
    for (const Container* c : half_done_containers(all, record)) out.push_back(c);
    return switch_entries(out, wanted);
}

std::vector<GameFileStamp> game_files_under(FileSystem& fs, ContainerIndex& owners, const Container& c) {
    std::vector<GameFileStamp> out;
    if (c.refusal) return out;
    FileLook look;
    look.file_seen = [&](Finding& f) {
        // Behind a link, the game's file is its backup, unless that is a link into a container.
        std::string game_file;
        // At an ordinary entry the target itself is stamped; at a link, its backup, and only when
        // that backup exists, is not ours and is not itself a link; every other case stamps
        // nothing.
        if (f.view.at == TargetKind::entry)
            game_file = f.file.target;
        else if (f.view.at == TargetKind::link && f.view.backup_exists && !f.view.backup_is_ours &&
                 !fs.is_symlink(f.file.backup))
            game_file = f.file.backup;
        if (game_file.empty()) return;
        const std::optional<std::uint64_t> size = fs.size_of(game_file);
        const std::optional<std::int64_t> written = fs.written_at(game_file);
        // A file whose size cannot be read is left out; a missing write time is stored as 0.
        if (size) out.push_back({f.path, *size, written.value_or(0)});
    };
    look_at_files(fs, owners, c, look);
    return out;
}

std::vector<UpdatedFile> update_changes(const std::vector<GameFileStamp>& parked, const std::vector<GameFileStamp>& now) {
    // The std::map keys by path, which gives the output its path order; each pair holds the parked
    // stamp first and the current one second, nullptr where a side lacks the path.
    std::map<std::string, std::pair<const GameFileStamp*, const GameFileStamp*>> by_path;
    for (const GameFileStamp& f : parked) by_path[f.path].first = &f;
    for (const GameFileStamp& f : now) by_path[f.path].second = &f;
    std::vector<UpdatedFile> out;
    for (const auto& [path, pair] : by_path) {
        const auto [before, after] = pair;
        if (!before)
            out.push_back({path, UpdatedFile::Change::added});
        else if (!after)
            out.push_back({path, UpdatedFile::Change::removed});
        else if (before->size != after->size || before->written != after->written)
            out.push_back({path, UpdatedFile::Change::replaced});
    }
    return out;
}

}  // namespace varnholt
