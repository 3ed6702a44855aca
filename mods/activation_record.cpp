/*
 * Keeps the activation record and reads and writes it as JSON. The record holds the containers
 * held as linked, in activation order, the steps a job that never ended left half done, and the
 * current job. A job goes through job_began, then container_finished for each container, then
 * job_ended. job_began moves the unfinished steps of a job that never ended into `interrupted`,
 * and repaired or finished_by_repair clears them. parse_record rejects the whole file on any
 * malformed entry, skips and counts entries whose pair label is unknown, and refuses a format
 * above RECORD_FORMAT.
 */
#include "mods/activation_record.h"

#include <algorithm>

#include "platform/same_name.h"
#include "platform/win_path.h"
#include "settings/json_members.h"
#include "settings/json_reader.h"
#include "settings/json_writer.h"

namespace varnholt {

namespace {

// Two paths count as one place when each, normalised, lies within the other under same_name. So
// differences that normalise or same_name ignore do not separate them.
bool same_place(const std::string& a, const std::string& b) {
    const std::string na = winpath::normalise(a);
    const std::string nb = winpath::normalise(b);
    return winpath::is_within(na, nb, same_name) && winpath::is_within(nb, na, same_name);
}

// The pair's category text, the label that pair_of_label maps back to the pair.
JsonValue label_of(PairId pair) { return std::string(path_pair(pair).category); }

// One step of a job; nothing for a pair this version does not know (counted in `parse`).
std::optional<RecordedStep> step_of(const JsonValue& step, RecordParse& parse) {
    const JsonValue::Object* s = step.if_object();
    const std::string* pair = s ? text_member(*s, "pair") : nullptr;
    const std::string* name = s ? text_member(*s, "name") : nullptr;
    const std::string* mode = s ? text_member(*s, "mode") : nullptr;
    const JsonValue* done = s ? member(*s, "done") : nullptr;
    // One bad step spoils the whole file, not just the step: a missing member, a mode other than
    // "link" or "unlink", or a "done" that is not a boolean sets the problem. Callers check
    // parse.problem after each call.
    if (!pair || !name || !mode || (*mode != "link" && *mode != "unlink") || !done || !done->if_bool()) {
        parse.problem = RecordParse::Problem::not_a_record;
        return std::nullopt;
    }
    const std::optional<PairId> id = pair_of_label(*pair);
    // An unknown label leaves parse.problem at none, so reading goes on without this step.
    if (!id) {
        ++parse.unknown_pairs;
        return std::nullopt;
    }
    return RecordedStep{*id, *name, *mode == "link" ? JobMode::link : JobMode::unlink, *done->if_bool()};
}

// A time member, when it is a whole number; one that is missing or of another kind is not
// known (a record of an earlier version has none).
std::optional<std::int64_t> time_member(const JsonValue::Object& o, std::string_view key) {
    const std::optional<long long> t = number_member(o, key);
    return t ? std::optional<std::int64_t>(*t) : std::nullopt;
}

void add_time(JsonValue::Object& o, std::string key, std::optional<std::int64_t> t) {
    // An unknown time writes no member at all, and time_member reads that back as unknown, so
    // nullopt survives a write and a read.
    if (t) o.push_back({std::move(key), JsonNumber{std::to_string(*t)}});
}

JsonValue step_json(const RecordedStep& s) {
    return JsonValue::Object{{"pair", label_of(s.pair)}, {"name", s.name}, {"mode", mode_name(s.mode)}, {"done", s.done}};
}

}  // namespace

bool RecordedContainer::is(const Container& c) const {
    // All four must match, so the same pair and name linked from another folder, or into another
    // destination, is a different entry.
    return pair == c.pair && name == c.name && same_place(path, c.path) && same_place(destination, c.destination);
}

std::optional<PairId> pair_of_label(std::string_view label) {
    for (const PathPair& pair : PATH_PAIRS)
        if (pair.category == label) return pair.id;
    return std::nullopt;
}

std::optional<std::size_t> ActivationRecord::place_of(const Container& c) const {
    // Returns the first match; activated removes before it pushes, so at most one entry matches.
    for (std::size_t i = 0; i < active.size(); ++i)
        if (active[i].is(c)) return i;
    return std::nullopt;
}

bool ActivationRecord::may_have_links(const Container& c) const {
    // Steps record no paths, so interrupted steps match by pair and name alone; a same-named
    // container in another folder counts too.
    return holds_active(c) || std::any_of(interrupted.begin(), interrupted.end(), [&c](const RecordedStep& s) {
               return s.pair == c.pair && s.name == c.name;
           });
}

const RecordedStep* ActivationRecord::interrupted_step(const ContainerRef& c) const {
    // The steps in `interrupted` are searched first, then the current job's steps that are not
    // done; the first match wins.
    for (const RecordedStep& s : interrupted)
        if (s.pair == c.pair && s.name == c.name) return &s;
    // A job that has not ended may also have been cut short.
    if (job)
        for (const RecordedStep& s : job->steps)
            if (!s.done && s.pair == c.pair && s.name == c.name) return &s;
    return nullptr;
}

void ActivationRecord::job_began(RecordedJob next) {
    // This has to run before `job` is overwritten at the end. Done steps of the old job are
    // dropped with it.
    if (job)
        for (const RecordedStep& s : job->steps) {
            if (s.done) continue;
            // The newer step replaces any older entry for the same pair and name, so `interrupted`
            // holds at most one step per container.
            std::erase_if(interrupted, [&s](const RecordedStep& i) { return i.pair == s.pair && i.name == s.name; });
            interrupted.push_back(s);
        }
    job = std::move(next);
}

void ActivationRecord::container_finished(const Container& c, JobMode mode) {
    // A link passes the job's began_at as linked_since; activated ignores it when the container
    // was already active.
    if (mode == JobMode::link)
        activated(c, job ? job->began_at : std::nullopt);
    else
        deactivated(c);
    // Clears the container's interrupted entry and marks every step of it in the current job done,
    // whatever the step's mode.
    repaired(c.ref());
    if (job)
        for (RecordedStep& s : job->steps)
            if (s.pair == c.pair && s.name == c.name && s.mode == mode) s.done = true;
}

void ActivationRecord::repaired(const ContainerRef& c) {
    std::erase_if(interrupted, [&c](const RecordedStep& s) { return s.pair == c.pair && s.name == c.name; });
    if (job)
        for (RecordedStep& s : job->steps)
            if (s.pair == c.pair && s.name == c.name) s.done = true;
}

void ActivationRecord::finished_by_repair(const Container& c) {
    // With no half-done step nothing changes.
    const RecordedStep* half_done = interrupted_step(c.ref());
    if (!half_done) return;
    // No linked_since is given, because the time of the repaired links is not known.
    if (half_done->mode == JobMode::link)
        activated(c);
    else
        deactivated(c);
    repaired(c.ref());
    // A job whose steps are all done is dropped here, without job_ended. A job with no steps
    // passes all_of and is dropped too.
    if (job && std::all_of(job->steps.begin(), job->steps.end(), [](const RecordedStep& s) { return s.done; }))
        job.reset();
}

void ActivationRecord::activated(const Container& c, std::optional<std::int64_t> linked_since) {
    // Example: a container active with linked_since 100 and activated again with 250 keeps 100,
    // since its older links may remain.
    if (const std::optional<std::size_t> place = place_of(c)) linked_since = active[*place].linked_since;
    // Removing and then pushing moves the entry to the end, the top of the stack, and keeps a
    // single entry.
    deactivated(c);
    active.push_back({c.pair, c.name, c.path, c.destination, linked_since});
}

void ActivationRecord::deactivated(const Container& c) {
    std::erase_if(active, [&c](const RecordedContainer& r) { return r.is(c); });
}

RecordParse parse_record(std::string_view bytes) {
    RecordParse parse;
    const std::optional<JsonValue> document = parse_json(bytes);
    if (!document) {
        parse.problem = RecordParse::Problem::not_json;
        return parse;
    }
    const JsonValue::Object* top = document->if_object();
    const std::optional<long long> format = top ? number_member(*top, "format") : std::nullopt;
    // A missing format, or one below 1, means the document is no record. A format above
    // RECORD_FORMAT is refused before any other member is read.
    if (!format || *format < 1) {
        parse.problem = RecordParse::Problem::not_a_record;
        return parse;
    }
    if (*format > RECORD_FORMAT) {
        parse.problem = RecordParse::Problem::newer_format;
        return parse;
    }
    ActivationRecord record;
    const JsonValue* active = member(*top, "active");
    // A missing "active" means no active containers, but one that is present and not an array
    // rejects the file.
    if (active && !active->if_array()) {
        parse.problem = RecordParse::Problem::not_a_record;
        return parse;
    }
    for (const JsonValue& entry : active ? *active->if_array() : JsonValue::Array{}) {
        const JsonValue::Object* o = entry.if_object();
        const std::string* pair = o ? text_member(*o, "pair") : nullptr;
        const std::string* name = o ? text_member(*o, "name") : nullptr;
        const std::string* path = o ? text_member(*o, "path") : nullptr;
        const std::string* destination = o ? text_member(*o, "destination") : nullptr;
        if (!pair || !name || !path || !destination) {
            parse.problem = RecordParse::Problem::not_a_record;
            return parse;
        }
        const std::optional<PairId> id = pair_of_label(*pair);
        if (!id) {
            ++parse.unknown_pairs;
            continue;
        }
        // A missing or non-integer linked_since becomes unknown and does not reject the entry.
        record.active.push_back({*id, *name, *path, *destination, time_member(*o, "linked_since")});
    }
    if (const JsonValue* interrupted = member(*top, "interrupted"); interrupted) {
        if (!interrupted->if_array()) {
            parse.problem = RecordParse::Problem::not_a_record;
            return parse;
        }
        for (const JsonValue& step : *interrupted->if_array()) {
            std::optional<RecordedStep> s = step_of(step, parse);
            // Any problem step_of sets returns at once, so `record` stays empty and the partial
            // record is discarded.
            if (parse.problem != RecordParse::Problem::none) return parse;
            if (s) record.interrupted.push_back(std::move(*s));
        }
    }
    // A missing or null "job" means no job.
    if (const JsonValue* job = member(*top, "job"); job && !job->is_null()) {
        const JsonValue::Object* o = job->if_object();
        const std::string* program = o ? text_member(*o, "program") : nullptr;
        const std::string* started = o ? text_member(*o, "started") : nullptr;
        const std::optional<long long> process = o ? number_member(*o, "process") : std::nullopt;
        const JsonValue* steps = o ? member(*o, "steps") : nullptr;
        if (!program || !started || !process || !steps || !steps->if_array()) {
            parse.problem = RecordParse::Problem::not_a_record;
            return parse;
        }
        // The process id is narrowed from long long to long.
        RecordedJob recorded{*program, static_cast<long>(*process), *started, time_member(*o, "began_at"), {}};
        for (const JsonValue& step : *steps->if_array()) {
            std::optional<RecordedStep> s = step_of(step, parse);
            if (parse.problem != RecordParse::Problem::none) return parse;
            if (s) recorded.steps.push_back(std::move(*s));
        }
        record.job = std::move(recorded);
    }
    // `record` is set only here; every failure path returns with it empty and a problem set.
    parse.record = std::move(record);
    return parse;
}

std::string serialise_record(const ActivationRecord& record) {
    JsonValue::Array active;
    for (const RecordedContainer& c : record.active) {
        JsonValue::Object entry{
            {"pair", label_of(c.pair)}, {"name", c.name}, {"path", c.path}, {"destination", c.destination}};
        add_time(entry, "linked_since", c.linked_since);
        active.push_back(std::move(entry));
    }
    JsonValue::Array interrupted;
    for (const RecordedStep& s : record.interrupted) interrupted.push_back(step_json(s));
    JsonValue job;
    if (record.job) {
        JsonValue::Array steps;
        for (const RecordedStep& s : record.job->steps) steps.push_back(step_json(s));
        JsonValue::Object o{{"program", record.job->program},
                            {"process", JsonNumber{std::to_string(record.job->process)}},
                            {"started", record.job->started}};
        // A known began_at is written between "started" and "steps"; an unknown one is left out.
        add_time(o, "began_at", record.job->began_at);
        o.push_back({"steps", std::move(steps)});
        job = std::move(o);
    }
    std::string out;
    // The top-level members are always written in the same order: format, active, interrupted,
    // job. Indenting starts at level 0.
    append_json_indented(out, JsonValue::Object{{"format", JsonNumber{std::to_string(RECORD_FORMAT)}},
                                                {"active", std::move(active)},
                                                {"interrupted", std::move(interrupted)},
                                                {"job", std::move(job)}},
                         0);
    return out;
}

}  // namespace varnholt
