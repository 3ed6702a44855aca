#include "mods/link_job.h"

#include <array>
#include <functional>
#include <unordered_set>
#include <optional>
#include <unordered_map>

#include "mods/container_index.h"
#include "mods/file_steps.h"
#include "mods/folder_walk.h"
#include "mods/job_journal.h"
#include "mods/job_targets.h"
#include "mods/target_view.h"
#include "platform/win_path.h"

namespace varnholt {

PathTexts read_path_texts(JobHost& host) {
    PathTexts texts;
    for (const PathPair& pair : PATH_PAIRS) texts[static_cast<std::size_t>(pair.id)] = host.read_pair(pair.id);
    return texts;
}

std::vector<JobRequest> requests_of(const std::vector<ContainerRef>& containers, JobMode mode) {
    std::vector<JobRequest> requests;
    requests.reserve(containers.size());
    for (const ContainerRef& c : containers) requests.push_back({c, mode});
    return requests;
}

namespace {

constexpr int progress_step = 10;

// What planning saw of a container's game folders: which folder each one was, by the walked
// folder's path relative to the container; nothing for one that was not there yet.
using SeenFolders = std::unordered_map<std::string, std::optional<FolderId>>;

int plan_container(FileSystem& fs, const Container& c, SeenFolders& seen) {
    int count = 0;
    walk_top_down(fs, c.path, [&](const WalkStep& step) {
        count += static_cast<int>(step.files.size());
        seen.emplace(winpath::relative(step.path, c.path), fs.folder_id(target_folder_of(c.path, c.destination, step.path)));
        return true;
    });
    return count;
}

std::string start_line(JobMode mode, const std::string& name) {
    std::string word = mode_name(mode);
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word + " Mod: " + name;
}

class JobRun {
public:
    JobRun(FileSystem& fs, JobHost& host, ContainerIndex& owners, const JobControl& control, JobOutcome& outcome)
        : fs_(fs), host_(host), owners_(owners), control_(control), outcome_(outcome) {}

    // `staying` tells whether another container stays active after this job: one that this
    // job deactivates later does not. `removed_folder` is told of each game folder the
    // clean-up removes, by its path relative to the game folder.
    void run(const Container& c, JobMode mode, const SeenFolders& seen, const std::function<bool(const Container&)>& staying,
             const std::function<void(const std::string&)>& removed_folder) {
        host_.log(start_line(mode, c.name), LogLevel::link);
        if (c.refusal) {
            host_.log(c.refusal->text, c.refusal->level);
            ++outcome_.refused;
            return;
        }
        walked_.clear();
        replaced_.clear();
        seen_ = &seen;
        const ActivationRecord* record = control_.journal ? &control_.journal->record() : nullptr;
        may_have_links_ = record && record->may_have_links(c);
        rules_ = control_.rules;
        // What a job that never ended left half done, or an active container's backups, come back.
        if (mode == JobMode::unlink && may_have_links_) rules_.restore_orphaned_backups = true;
        below_.clear();
        if (mode == JobMode::unlink && record) find_below(c, *record, staying);
        const bool whole = walk_top_down(
            fs_, c.path,
            [&](const WalkStep& step) {
                visit(c, mode, step);
                return !outcome_.stopped;
            },
            [&](const std::string& folder, const FsError& why) {
                host_.log("Nicht lesbar: " + shown_path(winpath::relative(folder, c.path)) + " (" + why.what() + ")",
                          LogLevel::warn);
                ++outcome_.unread_folders;
            });
        open_.clear();  // the clean-up removes folders that were held open
        leave_folders(c, mode, 0);
        if (mode == JobMode::unlink) clean_up(c, whole, removed_folder);
    }

private:
    void clean_up(const Container& c, bool whole, const std::function<void(const std::string&)>& removed_folder) {
        JobMessages messages;
        const RemovedFolder removed = [&](const Counterpart& folder) {
            removed_folder(folder.rel);
            if (control_.observer) control_.observer->step(c, shown_path(folder.rel), {StepKind::remove_folder}, nullptr);
        };
        // The walk just made named every folder the clean-up's own walk would; one cut short
        // by a stop did not.
        if (whole)
            remove_empty_counterparts(fs_, deepest_first(), messages, control_.file_step_lock, removed);
        else
            clean_empty_dirs(fs_, c.destination, c.path, messages, control_.file_step_lock, removed);
        outcome_.other_errors += static_cast<int>(messages.size());
        report(messages);
    }

    // The counterparts of the walked folders in the order of a bottom-up walk: each after all
    // the folders below it, siblings in listing order.
    std::vector<Counterpart> deepest_first() {
        std::vector<Counterpart> out;
        out.reserve(walked_.size());
        std::vector<std::size_t> open;  // the folders whose subtrees are still being walked
        for (std::size_t i = 0; i <= walked_.size(); ++i) {
            const std::size_t depth = i < walked_.size() ? walked_[i].depth : 0;
            while (!open.empty() && (i == walked_.size() || walked_[open.back()].depth >= depth)) {
                out.push_back(std::move(walked_[open.back()].counterpart));
                open.pop_back();
            }
            if (i < walked_.size()) open.push_back(i);
        }
        walked_.clear();
        return out;
    }

    // Tells the observer of each game folder whose subtree the walk has finished, deepest first.
    void leave_folders(const Container& c, JobMode mode, std::size_t depth) {
        while (entered_.size() > depth) {
            control_.observer->folder_done(c, mode, entered_.back());
            entered_.pop_back();
        }
    }

    void visit(const Container& c, JobMode mode, const WalkStep& step) {
        open_.resize(step.depth);  // the game folders of this folder's parents stay open
        leave_folders(c, mode, step.depth);
        // Neither counted nor handled: no path leads to them.
        for (const std::string& name : step.left_out) {
            host_.log(error_line(name, "Der Name ist kein gültiges UTF-16 und wird übersprungen").text, LogLevel::error);
            ++outcome_.failed;
        }
        const std::string target_folder = target_folder_of(c.path, c.destination, step.path);
        if (control_.observer) entered_.push_back(target_folder);
        const std::string rel = winpath::relative(step.path, c.path);
        replaced_.resize(step.depth + 1);
        // Below a game folder that was put in another's place nothing is made or opened: the
        // path leads elsewhere.
        replaced_[step.depth] = step.depth > 0 && replaced_[step.depth - 1];
        if (!replaced_[step.depth] && mode == JobMode::link && !make_folder(c, target_folder, rel, step.files.size())) {
            open_.emplace_back();
            return;
        }
        // Opened once for all its files, which are then handled by name, in the folder as it
        // was opened.
        std::unique_ptr<FolderSteps>& folder =
            open_.emplace_back(replaced_[step.depth] ? nullptr : fs_.open_folder(target_folder));
        const std::optional<FolderId> id = folder ? folder->id() : std::nullopt;
        if (replaced_[step.depth] || !as_planned(rel, step.depth, target_folder, id)) {
            host_.log("Übersprungen: " + shown_path(rel) + " (der Ordner im Spielordner wurde während des Vorgangs ersetzt)",
                      LogLevel::warn);
            outcome_.failed += static_cast<int>(step.files.size());
            for (std::size_t i = 0; i < step.files.size(); ++i) advance();
            folder.reset();
            replaced_[step.depth] = true;
            return;
        }
        if (mode == JobMode::unlink) walked_.push_back({counterpart_of(c.destination, c.path, step.path), step.depth});
        if (mode == JobMode::unlink) walked_.back().counterpart.id = id;
        const BackupNameClashes clashes(step.files);
        for (const std::string& name : step.files) {
            if (host_.stop_requested()) {
                outcome_.stopped = true;
                return;
            }
            if (!job_handles_name(name)) {
                // Where a backslash may stand in a name (POSIX), the path of such a file would
                // name another one; it is left out.
                host_.log(error_line(name, "Der Name enthält einen Backslash und wird übersprungen").text,
                          LogLevel::error);
                ++outcome_.failed;
                advance();
                continue;
            }
            if (const std::string_view base = clashes.backed_up(name); !base.empty()) {
                if (control_.observer)
                    control_.observer->step(c, shown_file_path(rel, name), {StepKind::leave, Hold::backup_name}, nullptr);
                // Linking, the file is left undone; unlinking, there is no link of it to take out.
                if (mode == JobMode::link) {
                    host_.log("Übersprungen: " + name + " (der Name des Backups von " + std::string(base) +
                                  ", das der Container auch hat)",
                              LogLevel::warn);
                    ++outcome_.skipped;
                } else {
                    ++outcome_.done;
                }
                advance();
                continue;
            }
            handle(c, mode, *folder, file_target_of(step.path, target_folder, name), rel);
            advance();
        }
        // What the steps saw of the folder after its files: a file or link that stays keeps it.
        if (mode == JobMode::unlink) walked_.back().counterpart.holds_a_file = folder->holds_a_file();
    }

    // Whether the game folder just opened is the one planning saw there, or, where planning
    // saw none, a folder of its own in its parent's place: one that another program put there
    // since, a link or a junction to elsewhere, is not followed. Links that were in the game
    // folder before the job keep working.
    bool as_planned(const std::string& rel, std::size_t depth, const std::string& target_folder,
                    const std::optional<FolderId>& id) const {
        if (!id) return true;  // nothing there, so nothing to do in it
        if (const auto seen = seen_->find(rel); seen != seen_->end() && seen->second) return *seen->second == *id;
        if (depth == 0) return true;  // the destination base, made where the user named it
        const std::unique_ptr<FolderSteps>& parent = open_[depth - 1];
        return parent && parent->subfolder_id(std::string(winpath::last_component(target_folder))) == id;
    }

    // In mode "link", every folder of the container gets its counterpart, empty ones too.
    bool make_folder(const Container& c, const std::string& target_folder, const std::string& rel,
                     std::size_t files) {
        if (control_.observer && !fs_.is_dir(target_folder))
            control_.observer->step(c, shown_path(rel), {StepKind::create_folder}, nullptr);
        // A game folder that was not there is most often a mistyped one: said once, before a
        // tree grows in it.
        const auto seen = seen_->find(rel);
        const bool new_base = rel == "." && seen != seen_->end() && !seen->second && !fs_.is_dir(target_folder);
        try {
            fs_.create_dirs(target_folder);
            if (new_base && !control_.observer)
                host_.log("Zielordner angelegt, den es noch nicht gab: " + c.destination, LogLevel::warn);
            return true;
        } catch (const FsError& e) {
            // No file of this folder can be linked; each still counts.
            host_.log(error_line(std::string(winpath::last_component(target_folder)), e.what()).text, LogLevel::error);
            outcome_.failed += static_cast<int>(files);
            for (std::size_t i = 0; i < files; ++i) advance();
            return false;
        }
    }

    void handle(const Container& c, JobMode mode, FolderSteps& folder, const FileTarget& file, const std::string& rel) {
        JobMessages messages;
        TargetView view;
        Step step{StepKind::link};
        bool ok = true;
        {
            const auto guard = lock();
            bool linked = false;
            if (mode == JobMode::link) {
                // Mostly nothing is at the target, and then this one call is the look and the
                // step that decide() takes for it.
                try {
                    linked = folder.create_file_symlink_if_free(file.name, file.source);
                } catch (const FsError& e) {
                    messages.push_back(error_line(file.name, e.what()));
                    ok = false;
                }
            }
            if (ok && !linked) {
                view = look_at_target(folder, file, c, owners_);
                if (mode == JobMode::unlink && view.link == LinkOwner::own_file) give_below(view, file.name, rel);
                step = decide(view, mode, rules_);
                FileTarget acted = file;
                if (step.kind == StepKind::hand_back) acted.source = view.below_source;
                ok = carry_out(folder, acted, step, messages);
            }
        }
        const Container* owner = step.kind == StepKind::hand_back ? view.below
                                 : view.link == LinkOwner::other_container ? view.owner
                                                                           : nullptr;
        if (control_.observer) control_.observer->step(c, shown_file_path(rel, file.name), step, owner);
        if (ok && step.kind == StepKind::hand_back)
            host_.log("Zurückgegeben: " + file.name + " (an " + view.below->name + ")", LogLevel::info);
        report(messages);
        if (!ok) {
            ++outcome_.failed;
        } else {
            // A game file where the link was is news only where the container had its links.
            const bool news = !(step.hold == Hold::not_ours && view.at == TargetKind::entry) || may_have_links_;
            if (const std::string note = note_on(step, view, file); news && !note.empty()) host_.log(note, LogLevel::warn);
            // Only a link the job could not make leaves the job's request undone; what
            // unlinking leaves in place is not the container's.
            ++(step.kind == StepKind::leave && step.hold == Hold::backup_exists ? outcome_.skipped : outcome_.done);
        }
        // Another container's link that this one's took the place of: whose file is gone.
        if (step.kind == StepKind::replace_link && view.link == LinkOwner::other_container &&
            (ok || !folder.is_symlink(file.name)))
            host_.log("Überschrieben: " + file.name + " (vorher von " + view.owner->name + ")", LogLevel::warn);
    }

    // The other active containers of the same game folder, top of the stack first.
    void find_below(const Container& c, const ActivationRecord& record,
                    const std::function<bool(const Container&)>& staying) {
        for (auto r = record.active.rbegin(); r != record.active.rend(); ++r) {
            if (r->pair != c.pair || r->name == c.name) continue;
            const Container* other = owners_.find({r->pair, r->name});
            if (!other || other->refusal || !record.holds_active(*other) || !staying(*other)) continue;
            if (winpath::normalise(other->destination) != winpath::normalise(c.destination)) continue;
            below_.push_back({other, {}});
        }
        below_folder_.clear();
        below_listed_ = false;
    }

    // Where a container below carries the file too, the target goes back to it.
    void give_below(TargetView& view, const std::string& name, const std::string& rel) {
        if (below_.empty()) return;
        if (!below_listed_ || below_folder_ != rel) {
            for (Below& b : below_) {
                b.files.clear();
                try {
                    for (DirEntry& e : fs_.list_dir(folder_in(*b.container, rel)))
                        if (e.kind == EntryKind::file) b.files.insert(std::move(e.name));
                } catch (const FsError&) {
                    // it has no such folder
                }
            }
            below_folder_ = rel;
            below_listed_ = true;
        }
        for (const Below& b : below_) {
            if (b.files.count(name) == 0) continue;
            view.below = b.container;
            view.below_source = file_target_of(folder_in(*b.container, rel), {}, name).source;
            return;
        }
    }

    // A container's folder at a path relative to it, as a walk of it forms the path.
    static std::string folder_in(const Container& c, const std::string& rel) {
        return rel == "." ? c.path : winpath::join(c.path, rel);
    }

    // The warning that goes with a step that left something as it was; empty for none.
    static std::string note_on(const Step& step, const TargetView& view, const FileTarget& file) {
        switch (step.hold) {
            case Hold::backup_exists: return "Übersprungen: " + file.name + " (Backup existiert bereits)";
            case Hold::other_container: return "Belassen: " + file.name + " (Link von " + view.owner->name + ")";
            case Hold::not_ours:
                return "Belassen: " + file.name + (view.at == TargetKind::link ? " (fremder Link)" : " (Datei statt Link)");
            case Hold::backup_is_ours:
                return "Belassen: " + backup_name(file) + " (Link in einen Container, kein Backup)";
            case Hold::file_in_front: return "Belassen: " + backup_name(file) + " (eine neuere Datei steht davor)";
            case Hold::none:
            case Hold::backup_name:  // said where the file is skipped
            case Hold::foreign_link: break;
        }
        return {};
    }

    std::unique_lock<std::mutex> lock() {
        return control_.file_step_lock ? std::unique_lock(*control_.file_step_lock) : std::unique_lock<std::mutex>();
    }

    void report(JobMessages& messages) {
        for (const JobMessage& m : messages) host_.log(m.text, m.level);
        messages.clear();
    }

    void advance() {
        if (++outcome_.handled % progress_step == 0) host_.set_progress_value(outcome_.handled);
    }

    FileSystem& fs_;
    JobHost& host_;
    ContainerIndex& owners_;
    const JobControl& control_;
    JobOutcome& outcome_;
    const SeenFolders* seen_ = nullptr;
    StepRules rules_;             // for the current container
    bool may_have_links_ = false;  // the current container is active by the record, or was left half done
    // Unlinking: the containers below the current one in the stack that stay active, the one
    // activated last first, and the file names of the current folder in each (read when first needed).
    struct Below {
        const Container* container;
        std::unordered_set<std::string> files;
    };
    std::vector<Below> below_;
    std::string below_folder_;  // the folder, relative to the containers, whose files `below_` holds
    bool below_listed_ = false;
    // The game folders of the folder being walked and of its parents, by depth; empty where one
    // could not be made or was not what planning saw.
    std::vector<std::unique_ptr<FolderSteps>> open_;
    std::vector<std::string> entered_;  // for the observer: the game folders of the walk's open folders, by depth
    std::vector<bool> replaced_;  // by depth: that game folder was not what planning saw
    // In mode "unlink": the folders the walk of the current container visited, top-down.
    struct WalkedFolder {
        Counterpart counterpart;
        std::size_t depth;
    };
    std::vector<WalkedFolder> walked_;
};

// What a job left undone, counted.
std::string undone_line(const JobOutcome& o) {
    std::string line = "Nicht alles erledigt: " + std::to_string(o.done) + " von " + std::to_string(o.planned) +
                       " Dateien erledigt";
    const auto add = [&line](int n, const char* what) {
        if (n > 0) line += ", " + std::to_string(n) + " " + what;
    };
    add(o.skipped, "übersprungen");
    add(o.failed, "fehlgeschlagen");
    add(o.unread_folders, "Ordner nicht lesbar");
    add(o.refused, "Container abgelehnt");
    add(o.other_errors, o.other_errors == 1 ? "weiterer Fehler" : "weitere Fehler");
    return line + ".";
}

// Containers of one job that share a game folder open the same folders one after another: the
// file system may keep the listings it read for the next one.
class KeptListings {
public:
    KeptListings(FileSystem& fs, const std::vector<JobEntry>& entries) {
        std::unordered_set<std::string> destinations;
        for (const JobEntry& e : entries)
            if (!e.container->refusal && !destinations.insert(winpath::normalise(e.container->destination)).second) {
                fs_ = &fs;
                fs.keep_listings(true);
                return;
            }
    }
    KeptListings(const KeptListings&) = delete;
    KeptListings& operator=(const KeptListings&) = delete;
    ~KeptListings() {
        if (fs_) fs_->keep_listings(false);
    }

private:
    FileSystem* fs_ = nullptr;
};

JobOutcome run_entries(FileSystem& fs, JobHost& host, ContainerIndex& owners, const std::vector<JobEntry>& entries,
                       const JobControl& control) {
    JobOutcome outcome;
    if (control.journal) {
        try {
            control.journal->job_started(entries);
        } catch (const FsError& e) {
            // Nothing is changed that could not be noted.
            host.set_progress_maximum(1);
            host.log(error_line("Aktivierungsstand", e.what()).text, LogLevel::error);
            outcome.refused = static_cast<int>(entries.size());
            host.log(undone_line(outcome), LogLevel::warn);
            host.log("Vorgang abgeschlossen.", LogLevel::success);
            return outcome;
        }
    }
    const KeptListings kept(fs, entries);
    std::vector<SeenFolders> seen(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].container->refusal) outcome.planned += plan_container(fs, *entries[i].container, seen[i]);
    host.set_progress_maximum(outcome.planned > 0 ? outcome.planned : 1);

    JobRun job(fs, host, owners, control, outcome);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JobEntry& entry = entries[i];
        if (outcome.stopped) break;
        const auto staying = [&entries, i](const Container& other) {
            for (std::size_t later = i + 1; later < entries.size(); ++later)
                if (entries[later].mode == JobMode::unlink && entries[later].container->ref() == other.ref()) return false;
            return true;
        };
        // A game folder that this job removed is not the one planning saw: a later container
        // of the same game folder makes its own in its place.
        const auto removed_folder = [&](const std::string& rel) {
            for (std::size_t later = i + 1; later < entries.size(); ++later)
                if (entries[later].container->destination == entry.container->destination) seen[later].erase(rel);
        };
        try {
            job.run(*entry.container, entry.mode, seen[i], staying, removed_folder);
        } catch (const std::exception& e) {
            host.log(error_line(entry.container->name, e.what()).text, LogLevel::error);
            ++outcome.other_errors;
        }
        if (!control.journal || outcome.stopped || entry.container->refusal) continue;
        try {
            control.journal->container_done(entry);
        } catch (const FsError& e) {
            host.log(error_line("Aktivierungsstand", e.what()).text, LogLevel::error);
            ++outcome.other_errors;
        }
    }
    if (control.journal && !outcome.stopped) {
        try {
            control.journal->job_ended();
        } catch (const FsError& e) {
            host.log(error_line("Aktivierungsstand", e.what()).text, LogLevel::error);
            ++outcome.other_errors;
        }
    }
    if (outcome.stopped) {
        host.log("Vorgang abgebrochen nach " + std::to_string(outcome.handled) + " von " +
                     std::to_string(outcome.planned) + " Dateien.",
                 LogLevel::warn);
        return outcome;
    }
    if (!outcome.complete()) host.log(undone_line(outcome), LogLevel::warn);
    host.log("Vorgang abgeschlossen.", LogLevel::success);
    return outcome;
}

}  // namespace

JobOutcome run_job(FileSystem& fs, JobHost& host, const ContainerList& all, const std::vector<JobEntry>& entries,
                   const JobControl& control) {
    ContainerIndex owners(all);
    return run_entries(fs, host, owners, entries, control);
}

JobOutcome run_job(FileSystem& fs, JobHost& host, const std::vector<JobRequest>& requests,
                   const JobControl& control) {
    // Both pairs' texts, once: a container is checked against the folders of both.
    const PathTexts texts = read_path_texts(host);
    ContainerResolver resolver(fs, texts);
    ContainerList resolved;
    resolved.reserve(requests.size());
    for (const JobRequest& request : requests) resolved.push_back(resolver.resolve(request.container));
    std::vector<JobEntry> entries;
    for (std::size_t i = 0; i < requests.size(); ++i) entries.push_back({&resolved[i], requests[i].mode});

    ContainerIndex owners([&] { return list_containers(fs, texts, Probe::none); });
    return run_entries(fs, host, owners, entries, control);
}

}  // namespace varnholt
