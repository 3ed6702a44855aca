#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/container_list.h"
#include "mods/job_mode.h"

namespace varnholt {

// One container the record holds as active: which it is, and the folders it was linked
// with, so that a container of the same name linked elsewhere is not taken for it.
struct RecordedContainer {
    PairId pair;
    std::string name;
    std::string path;         // the container, absolute, as the job named it in its link texts
    std::string destination;  // the destination base as typed
    // No link of it in the game folder is older than this (file-system time, as
    // FileSystem::made_at tells it): a little before the job that made it active began.
    // Nothing where that is not known (a record taken from the disk, or a job finished by repair).
    std::optional<std::int64_t> linked_since;
    bool operator==(const RecordedContainer&) const = default;
    // Whether it is that container: the same pair and name, linked from the same folder into
    // the same game folder.
    bool is(const Container& c) const;
};

// A container of a job that began and never ended, with what the job was to do to it.
struct RecordedStep {
    PairId pair;
    std::string name;
    JobMode mode;
    bool done = false;
    bool operator==(const RecordedStep&) const = default;
};

// A job that began and has not ended: while it runs, or after it was killed.
struct RecordedJob {
    std::string program;  // who ran it, as the front end names itself
    long process = 0;     // its process id
    std::string started;  // the local time it began, "YYYY-MM-DD HH:MM:SS"
    std::optional<std::int64_t> began_at;  // file-system time, a little before it began
    std::vector<RecordedStep> steps;
    bool operator==(const RecordedJob&) const = default;
};

// What Varnholt remembers of what it activated, so that a container whose links a game update
// took is still known as active, and the containers that carry the same file stack up in the
// order they were activated.
struct ActivationRecord {
    std::vector<RecordedContainer> active;  // in activation order: the one activated last is last
    // Containers that a job which never ended was to change and did not finish: a kill, a
    // crash or a power cut left them half done. A later job or repair over them ends that.
    std::vector<RecordedStep> interrupted;
    std::optional<RecordedJob> job;  // the job in progress, or the last one when it never ended
    bool operator==(const ActivationRecord&) const = default;

    // The place of the container in `active`, when the record holds it as active there (same
    // pair and name, linked from the same folder into the same game folder); nothing otherwise.
    std::optional<std::size_t> place_of(const Container& c) const;
    bool holds_active(const Container& c) const { return place_of(c).has_value(); }
    // What a job that never ended (or one that has not ended yet) was to do to the container
    // it did not finish.
    const RecordedStep* interrupted_step(const ContainerRef& c) const;
    // Asked while a job runs (`job` is that job itself, whose steps are still to come): active
    // by the record, or left half done by a job before it. Either way, links and backups of the
    // container may be in the game folder.
    bool may_have_links(const Container& c) const;

    // A job begins. When the last one never ended, what it did not finish is kept as interrupted.
    void job_began(RecordedJob job);
    // A job finished its steps on a container: an activated one goes on top of the stack (one
    // activated again moves there), a deactivated one leaves it.
    void container_finished(const Container& c, JobMode mode);
    void job_ended() { job.reset(); }
    // Repair put the container back as the record holds it: nothing of it is half done.
    void repaired(const ContainerRef& c);
    // Repair finished what a job that never ended was to do to the container (repair verifies
    // such a container as that job's goal): an activation's container is active now, on top
    // of the stack, as the job would have left it; a deactivation's is not. A job that never
    // ended and has nothing left undone is forgotten.
    void finished_by_repair(const Container& c);

    // On top of the stack. One that was active already keeps its linked_since: its older links
    // may still be there.
    void activated(const Container& c, std::optional<std::int64_t> linked_since = std::nullopt);
    void deactivated(const Container& c);
};

// The record file's format. A record written by a newer version of Varnholt is not read: its
// meaning may have changed.
inline constexpr int RECORD_FORMAT = 1;

struct RecordParse {
    enum class Problem { none, not_json, newer_format, not_a_record };
    std::optional<ActivationRecord> record;
    Problem problem = Problem::none;
    // Entries of pairs this version does not know, left out.
    int unknown_pairs = 0;
};

RecordParse parse_record(std::string_view bytes);
// The file's bytes, laid out as the settings file is.
std::string serialise_record(const ActivationRecord& record);

// "SavedGames" or "DCS Root" back to the pair; nothing for another text.
std::optional<PairId> pair_of_label(std::string_view label);

}  // namespace varnholt
