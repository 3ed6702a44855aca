/*
 * Carries out the `set` verbs on named container sets kept in a sets file found through the
 * activation record's path. `set_command` hands save, remove, rename, apply and import to their
 * own functions. Each verb that changes the file goes through `SetsChange`, which takes the folder
 * lock, reads the file again and writes it back. `apply` takes the lock over every container,
 * reads the file itself and runs the switch as a job. list, show and export read the file once,
 * with no lock. Bad names and unknown sets give `usage`; lock, write and job failures give
 * `problem`.
 */
#include "commands.h"
#include "exit_status.h"
#include "mods/game_update.h"
#include "mods/set_export.h"
#include "output.h"
#include "platform/this_process.h"

namespace varnholt::cli {

namespace {

// Of the largest set a file of ours can be: a few hundred thousand containers.
constexpr std::size_t most_export_bytes = 16 << 20;

// The pair's category, a slash, then the container's name: the form every message here uses for a
// container.
std::string reference_of(const ContainerRef& c) { return std::string(path_pair(c.pair).category) + "/" + c.name; }

std::string references_of(const std::vector<ContainerRef>& refs) {
    std::string out;
    // A separator goes before every reference but the first; an empty list gives an empty text.
    for (const ContainerRef& c : refs) out += (out.empty() ? "" : ", ") + reference_of(c);
    return out;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Writes the line that says why the name cannot name a set; false then.
bool name_is_good(const std::string& name) {
    // Each problem writes its own line and then falls through to the `return false` below.
    switch (check_set_name(name)) {
        case SetNameProblem::none: return true;
        case SetNameProblem::empty: complain("a set needs a name"); break;
        case SetNameProblem::blank: complain("a set's name must hold more than blanks"); break;
        case SetNameProblem::too_long:
            complain("a set's name may have at most " + std::to_string(MOST_SET_NAME_CHARACTERS) + " characters");
            break;
        case SetNameProblem::separator: complain("a set's name must hold neither \"/\" nor \"\\\""); break;
        case SetNameProblem::control: complain("a set's name must not hold control characters"); break;
        case SetNameProblem::not_utf8: complain("a set's name must be UTF-8 text"); break;
    }
    return false;
}

// The set of that name, or the line that says there is none.
const ContainerSet* find_set(const SetCollection& sets, const std::string& name) {
    if (const ContainerSet* set = sets.find(name)) return set;
    complain("no set " + quoted(name) + ": 'varnholt-cli set list' shows the sets");
    return nullptr;
}

std::string state_of(const Session& session, const ContainerRef& ref) {
    // "missing" when the reference names no container this session knows; otherwise the record
    // decides.
    const Container* c = find_container(session.all, ref);
    if (!c) return "missing";
    return session.record.record().holds_active(*c) ? "active" : "not active";
}

// Whether exactly the set's containers are active, in any order.
bool applied(const Session& session, const ContainerSet& set) {
    const std::vector<const Container*> active = active_containers(session.all, session.record.record());
    // Counts first, then membership: set {a, b} with b and a active is applied, while a alone
    // active fails on the count. An empty set with nothing active counts as applied.
    if (active.size() != set.containers.size()) return false;
    for (const Container* c : active)
        if (!set.holds(c->ref())) return false;
    return true;
}

// Changes the sets file: with the lock of its folder held, read again, changed, written.
class SetsChange {
public:
    explicit SetsChange(Session& session) : session_(session) {}

    // False, with the line that says why, when another job holds the folder or the file
    // may not be written.
    bool begin() {
        // No containers are named because the change touches only the sets file, not any
        // container's files.
        lock_ = lock_game_folders(session_, {});
        if (!lock_) return false;
        // The file is read only once the lock is held, so a change another job wrote before then
        // is seen and kept.
        file_.emplace(session_.fs, sets_path_for(session_.record.path()), local_time_now);
        // A problem the file reports is shown, but the sets it still gives are used.
        if (const std::optional<JobMessage> problem = file_->problem()) complain(problem->text);
        // Callers edit this copy; `commit` writes it back.
        sets = file_->sets();
        return true;
    }
    // Needs a `begin` that returned true, since `file_` is engaged only there; the lock stays held
    // until this object goes.
    bool commit() {
        try {
            file_->write(sets);
            return true;
        } catch (const FsError& e) {
            complain(std::string("cannot write the sets: ") + e.what());
            return false;
        }
    }

    SetCollection sets;

private:
    Session& session_;
    std::optional<JobLock> lock_;
    std::optional<SetFile> file_;
};

int save(Session& session, const SetRequest& request) {
    // The name is checked before any lock is taken.
    if (!name_is_good(request.name)) return usage;
    // In the order named: the set's order is the order of activation.
    std::vector<const Container*> chosen;
    for (const std::string& reference : request.containers) {
        bool ok = true;
        // Each reference is resolved on its own so the set keeps the order the user named; any bad
        // reference ends the save with `usage`.
        for (const Container* c : chosen_or_all(session, {reference}, ok)) chosen.push_back(c);
        if (!ok) return usage;
    }
    SetsChange change(session);
    if (!change.begin()) return problem;
    // The active ones as the record holds them now, with no job at work.
    if (request.containers.empty()) chosen = active_containers(session.all, session.record.record());
    ContainerSet set{request.name, {}};
    for (const Container* c : chosen) set.containers.push_back(c->ref());
    // True when a set of this name already existed; save replaces it rather than refusing.
    const bool replaced = change.sets.save(set);
    if (!change.commit()) return problem;
    // Read back from the collection so the message shows the set as stored.
    const ContainerSet& saved = *change.sets.find(request.name);
    print(std::string(replaced ? "Replaced" : "Saved") + " set " + quoted(saved.name) + ": " +
          (saved.containers.empty() ? std::string("no containers") : references_of(saved.containers)) + "\n");
    return all_well;
}

int list(Session& session, const SetRequest& request, const SetCollection& sets) {
    // `names` wins over `json` when both are asked for.
    if (request.names) {
        for (const ContainerSet& s : sets.sets) print(s.name + "\n");
        return all_well;
    }
    if (request.json) {
        JsonValue::Array out;
        for (const ContainerSet& s : sets.sets)
            out.push_back(JsonValue::Object{{"name", s.name},
                                            {"containers", json_count(static_cast<long long>(s.containers.size()))},
                                            {"applied", applied(session, s)}});
        print_json(out);
        return all_well;
    }
    if (sets.sets.empty()) print("No sets: 'varnholt-cli set save NAME' saves the active containers as one.\n");
    for (const ContainerSet& s : sets.sets) {
        const std::size_t n = s.containers.size();
        // Applied sets get a dot; the others get two spaces, so all names start in the same
        // column. One container reads "(1 container)".
        print(std::string(applied(session, s) ? "\u25cf " : "  ") + s.name + " (" + std::to_string(n) +
              (n == 1 ? " container)" : " containers)") + "\n");
    }
    // Parked containers are kept in the same collection and shown after the sets.
    if (sets.parked)
        print("Parked since " + sets.parked->since + ": " + std::to_string(sets.parked->containers.size()) +
              " containers; 'varnholt-cli unpark' puts them back.\n");
    return all_well;
}

int show(Session& session, const SetRequest& request, const SetCollection& sets) {
    const ContainerSet* set = find_set(sets, request.name);
    if (!set) return usage;
    if (request.json) {
        JsonValue::Array containers;
        for (const ContainerRef& c : set->containers)
            containers.push_back(JsonValue::Object{{"container", reference_of(c)}, {"state", state_of(session, c)}});
        print_json(JsonValue::Object{{"name", set->name}, {"applied", applied(session, *set)}, {"containers", std::move(containers)}});
        return all_well;
    }
    // Each container's state comes from the live record, not from the set.
    print(set->name + (applied(session, *set) ? " (applied)" : "") + ":\n");
    if (set->containers.empty()) print("  no containers\n");
    // Padding to 12 fits the longest state, "not active", plus room, so the references line up.
    for (const ContainerRef& c : set->containers) print("  " + padded(state_of(session, c), 12) + reference_of(c) + "\n");
    return all_well;
}

int remove(Session& session, const SetRequest& request) {
    SetsChange change(session);
    if (!change.begin()) return problem;
    // Looked up under the lock. An unknown name returns before `commit`, so nothing is written.
    if (!find_set(change.sets, request.name)) return usage;
    change.sets.remove(request.name);
    if (!change.commit()) return problem;
    print("Deleted set " + quoted(request.name) + ".\n");
    return all_well;
}

int rename(Session& session, const SetRequest& request) {
    // The new name is checked before locking; renaming a set to its own name skips the clash check
    // and rewrites it unchanged.
    if (!name_is_good(request.new_name)) return usage;
    SetsChange change(session);
    if (!change.begin()) return problem;
    const ContainerSet* set = find_set(change.sets, request.name);
    if (!set) return usage;
    if (request.new_name != request.name && change.sets.find(request.new_name)) {
        complain("a set " + quoted(request.new_name) + " exists already: delete it first, or choose another name");
        return usage;
    }
    // A copy, because `set` points into `change.sets.sets`, which the loop below assigns into.
    ContainerSet renamed = *set;
    renamed.name = request.new_name;
    for (ContainerSet& s : change.sets.sets)
        if (s.name == request.name) s = renamed;
    if (!change.commit()) return problem;
    print("Renamed set " + quoted(request.name) + " to " + quoted(request.new_name) + ".\n");
    return all_well;
}

int apply(Session& session, const SetRequest& request) {
    // Every container this session knows, since switching to the set may deactivate any of them.
    const std::vector<const Container*> everything = [&] {
        std::vector<const Container*> all;
        for (const Container& c : session.all) all.push_back(&c);
        return all;
    }();
    const std::optional<JobLock> lock = lock_game_folders(session, everything);
    if (!lock) return problem;
    // The file is read directly under the wider lock; `apply` changes the record, never the sets
    // file.
    SetFile file(session.fs, sets_path_for(session.record.path()), local_time_now);
    if (const std::optional<JobMessage> problem_line = file.problem()) complain(problem_line->text);
    const SetCollection sets = file.sets();
    const ContainerSet* set = find_set(sets, request.name);
    if (!set) return usage;
    const FoundContainers found = find_containers(session.all, set->containers);
    // A gone container stops the whole apply unless `--partial` is given, in which case only the
    // found ones are applied.
    if (!found.missing.empty()) {
        const std::string gone = references_of(found.missing);
        if (!request.partial) {
            complain("set " + quoted(set->name) + " names containers that are gone: " + gone +
                     "; nothing was changed ('--partial' applies the others)");
            return problem;
        }
        complain("left out, being gone: " + gone);
    }
    // The plan that turns the active containers as recorded into exactly the found ones.
    const std::vector<JobEntry> entries = switch_to(session.all, session.record.record(), found.found);
    // A dry run prints the plan and runs no job.
    if (request.dry_run) {
        print_plan(session, entries, request.json);
        return all_well;
    }
    return job_status(session, run_entries(session, entries));
}

int export_set(Session& session, const SetRequest& request, const SetCollection& sets) {
    const ContainerSet* set = find_set(sets, request.name);
    if (!set) return usage;
    const FoundContainers found = find_containers(session.all, set->containers);
    // Exporting needs every container's file figures, so a single gone container refuses the whole
    // export.
    if (!found.missing.empty()) {
        complain("set " + quoted(set->name) + " names containers that are gone: " + references_of(found.missing) +
                 "; their files cannot be counted");
        return problem;
    }
    ExportedSet exported{set->name, {}};
    // Each container goes out with the figures that `figures_of` counts from its files, for
    // comparison on import.
    for (const Container* c : found.found) exported.containers.push_back({c->ref(), figures_of(session.fs, *c)});
    try {
        session.fs.replace_file(request.file, serialise_export(exported));
    } catch (const FsError& e) {
        complain(std::string("cannot write the set: ") + e.what());
        return problem;
    }
    print("Exported set " + quoted(set->name) + " (" + std::to_string(exported.containers.size()) + " containers) to " +
          request.file + ".\n");
    return all_well;
}

std::string figures_text(const ContainerFigures& f) {
    // Gives, for example, "1 file, 20 bytes" or "3 files, 20 bytes".
    return std::to_string(f.files) + (f.files == 1 ? " file, " : " files, ") + std::to_string(f.bytes) + " bytes";
}

int import_set(Session& session, const SetRequest& request) {
    std::string bytes;
    try {
        // Reading is capped at `most_export_bytes` (16 MiB); any read failure counts as a usage
        // error, not a problem.
        bytes = session.fs.read_regular_file(request.file, most_export_bytes);
    } catch (const FsError& e) {
        complain(std::string("cannot read the set: ") + e.what());
        return usage;
    }
    const ExportParse parse = parse_export(bytes);
    if (parse.problem == ExportParse::Problem::not_a_set) {
        complain(quoted(request.file) + " is no set file: 'varnholt-cli set export' writes one");
        return usage;
    }
    if (parse.problem == ExportParse::Problem::newer_format) {
        complain(quoted(request.file) + " was written by a newer version of Varnholt: nothing was imported");
        return usage;
    }
    // `--as` overrides the name stored in the file; either name must pass the same checks as a
    // saved set.
    const std::string name = request.as.empty() ? parse.set->name : request.as;
    if (!name_is_good(name)) return usage;
    // The comparison with this machine's containers runs before the lock, since it reads only
    // container files.
    const ImportCheck check = check_import(session.fs, session.all, *parse.set);

    SetsChange change(session);
    if (!change.begin()) return problem;
    // Unlike `save`, an import never replaces a set of the same name.
    if (change.sets.find(name)) {
        complain("a set " + quoted(name) + " exists already: import it under another name with --as NAME");
        return usage;
    }
    ContainerSet set{name, {}};
    for (const ExportedContainer& e : parse.set->containers) set.containers.push_back(e.container);
    change.sets.save(set);
    if (!change.commit()) return problem;
    print("Imported set " + quoted(name) + " (" + std::to_string(set.containers.size()) + " containers).\n");
    for (const ContainerRef& c : check.missing) print("  missing here     " + reference_of(c) + "\n");
    for (const ImportCheck::Differing& d : check.differing)
        print("  differs          " + reference_of(d.container) + ": theirs " + figures_text(d.theirs) + ", ours " +
              figures_text(d.ours) + "\n");
    if (check.matches()) print("Every container is here, with the same files.\n");
    // The set is saved either way, but the exit status is `problem` when any container is missing
    // here or differs in its files.
    return check.matches() ? all_well : problem;
}

}  // namespace

int set_command(Session& session, const SetRequest& request) {
    // The verbs that write, or that take their own lock, return from here; the three read-only
    // verbs fall through.
    switch (request.verb) {
        case SetRequest::Verb::save: return save(session, request);
        case SetRequest::Verb::remove: return remove(session, request);
        case SetRequest::Verb::rename: return rename(session, request);
        case SetRequest::Verb::apply: return apply(session, request);
        case SetRequest::Verb::import_file: return import_set(session, request);
        case SetRequest::Verb::list:
        case SetRequest::Verb::show:
        case SetRequest::Verb::export_file: break;
    }
    // What only reads the sets takes no lock: the file is never seen half written.
    const SetFile file(session.fs, sets_path_for(session.record.path()), local_time_now);
    if (const std::optional<JobMessage> problem_line = file.problem()) complain(problem_line->text);
    const SetCollection sets = file.sets();
    if (request.verb == SetRequest::Verb::list) return list(session, request, sets);
    if (request.verb == SetRequest::Verb::show) return show(session, request, sets);
    // Only `export_file` is left at this point.
    return export_set(session, request, sets);
}

}  // namespace varnholt::cli
