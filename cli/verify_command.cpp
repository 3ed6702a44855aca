/*
 * Verifies the chosen containers' links in the game folders and reports each one as a text line or
 * a JSON entry. `verify_command` resolves the containers and locks their folders. It reports any
 * job the record holds as begun but never ended. It then runs `verify_containers` against the
 * known record and adds a folder-shape warning per container. `print_verdict` writes one verdict's
 * text form. The command returns `problem` when any verdict has problems or any container carries
 * a refusal.
 */
#include "commands.h"
#include "exit_status.h"
#include "mods/container_shape.h"
#include "mods/verify.h"
#include "finding_text.h"
#include "output.h"

namespace varnholt::cli {

namespace {

std::string count_of(int n, const char* one, const char* many) {
    // Three gives "3 files"; one gives "1 file".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

JsonValue problem_json(const Finding& f) {
    JsonValue::Object out{{"path", f.path}, {"state", state_name(f.state)}, {"backup", f.backup}};
    // Only an overridden target carries "owner"; it is null when no owning container is known.
    if (f.state == TargetState::overridden) out.push_back({"owner", f.owner ? JsonValue(f.owner->reference()) : JsonValue()});
    return out;
}

}  // namespace

// The first line counts only `problems`. Covered and changed-since-linked files are listed after
// it as harmless and do not affect the exit status.
void print_verdict(const Verdict& v, const std::string& warning) {
    const Container& c = *v.container;
    std::string line = c.reference() + ": " + (v.active ? "active" : "not active") + ", " +
                       count_of(v.files, "file", "files") + ", " + std::to_string(v.linked) + " linked, " +
                       (v.problems.empty() ? std::string("no problems") : count_of(static_cast<int>(v.problems.size()), "problem", "problems"));
    print(line + "\n");
    // A container's refusal text is shown even when its verdict has no problems.
    if (c.refusal) print("  " + c.refusal->text + "\n");
    if (!warning.empty()) print("  " + warning + "\n");
    // Padding to 44 keeps the finding texts in one column, matching the covered and changed lines
    // below.
    for (const Finding& f : v.problems) print("  " + padded(finding_text(f), 44) + " " + f.path + "\n");
    for (const auto& [owner, count] : v.covered)
        print("  " + padded("under a container activated later (no problem)", 44) + " " + owner->reference() + ": " +
              count_of(count, "file", "files") + "\n");
    for (const std::string& path : v.changed_since_linked)
        print("  " + padded("changed since linked (no problem)", 44) + " " + path + "\n");
}

int verify_command(Session& session, const std::vector<std::string>& references, bool json) {
    bool ok = true;
    const std::vector<const Container*> chosen = chosen_or_all(session, references, ok);
    // An unresolvable reference ends the command with `usage` before any lock is taken.
    if (!ok) return usage;
    const std::optional<JobLock> lock = lock_game_folders(session, chosen);
    if (!lock) return problem;

    // Holding the record's folder, no other job is at work: one the record holds as begun never ended.
    if (const std::optional<RecordedJob>& unfinished = session.record.unfinished_job()) {
        std::string names;
        for (const RecordedStep& s : unfinished->steps)
            if (!s.done) names += (names.empty() ? "" : ", ") + std::string(path_pair(s.pair).category) + "/" + s.name;
        const std::string line = "A job that began " + unfinished->started + " (" + unfinished->program + ", process " +
                                 std::to_string(unfinished->process) + ") never ended" +
                                 (names.empty() ? std::string(".") : "; it left half done: " + names + ".") +
                                 " 'varnholt-cli repair' mends them.";
        // With JSON the line goes through `complain` rather than `print`, apart from the JSON
        // array.
        if (json)
            complain(line);
        else
            print(line + "\n");
    }

    bool found = false;
    JsonValue::Array out;
    ContainerIndex owners(session.all);
    const std::vector<Verdict> verdicts = verify_containers(session.fs, owners, chosen, session.record.known_record());
    for (const Verdict& v : verdicts) {
        const Container* c = v.container;
        // Only problems and refusals make the result `problem`; shape warnings, covered and
        // changed files never do.
        found = found || !v.problems.empty() || c->refusal;
        const std::optional<ShapeWarning> shape = container_shape(session.fs, c->pair, c->path, c->destination);
        // Empty when the shape looks right, which `print_verdict` takes as "no warning line".
        const std::string too_deep = shape ? "probably one folder too deep: use …/" + shape->folder + " as the container" : "";
        if (json) {
            JsonValue::Array problems;
            for (const Finding& f : v.problems) problems.push_back(problem_json(f));
            JsonValue::Object entry{{"container", c->reference()}, {"active", v.active}, {"files", json_count(v.files)},
                                    {"linked", json_count(v.linked)}, {"problems", std::move(problems)}};
            if (c->refusal) entry.push_back({"refusal", c->refusal->text});
            if (!v.changed_since_linked.empty()) {
                JsonValue::Array changed;
                for (const std::string& path : v.changed_since_linked) changed.push_back(path);
                entry.push_back({"changed_since_linked", std::move(changed)});
            }
            if (shape) entry.push_back({"warning", too_deep});
            if (!v.covered.empty()) {
                JsonValue::Array covered;
                for (const auto& [owner, count] : v.covered)
                    covered.push_back(JsonValue::Object{{"container", owner->reference()}, {"files", json_count(count)}});
                entry.push_back({"covered", std::move(covered)});
            }
            out.push_back(std::move(entry));
            // The JSON entry replaces the text form for this container.
            continue;
        }
        print_verdict(v, too_deep);
    }
    if (json) print_json(out);
    // Every container is reported before the status is given, so one bad container does not hide
    // the others.
    return found ? problem : all_well;
}

}  // namespace varnholt::cli
