/*
 * Keeps the activation record in its file and serves it as a job's journal. The constructor loads
 * the file at once, and reload reads it again. Each journal call changes the record in memory
 * under the mutex, then writes it whole with replace_file. load sorts a missing, unreadable, newer
 * or damaged file into problem_, known_ and writable_, which write then obeys. With no file, guess
 * fills the record from the list until the first successful write makes it known.
 */
#include "mods/record_file.h"

#include "mods/kept_file.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// A record is a few lines per container: anything near this is no record.
constexpr std::size_t most_record_bytes = 1 << 20;

// How far before now a job's start is put: file times may lag the clock a little, and some
// file systems keep them only to two seconds.
constexpr std::int64_t clock_slack_ns = 5'000'000'000;

}  // namespace

std::string record_path_for(const std::string& settings_path) {
    const std::string_view name = winpath::last_component(settings_path);
    // The folder keeps its trailing separator, so the file name is appended directly:
    // D:\cfg\settings.json gives D:\cfg\varnholt-record.json.
    const std::string_view folder = std::string_view(settings_path).substr(0, settings_path.size() - name.size());
    return std::string(folder) + RECORD_FILE;
}

std::string record_folder(FileSystem& fs, const std::string& record_path) {
    const std::string full = fs.absolute(record_path);
    const std::string_view name = winpath::last_component(full);
    std::string folder = full.substr(0, full.size() - name.size());
    // As the user would type it: no separator at its end, unless it is a root.
    while (folder.size() > 1 && winpath::is_separator(folder.back()) && !winpath::is_root(folder)) folder.pop_back();
    return folder;
}

RecordFile::RecordFile(FileSystem& fs, std::string path, std::string program, long process,
                       std::function<std::string()> now)
    : fs_(fs), path_(std::move(path)), program_(std::move(program)), process_(process), now_(std::move(now)) {
    // Loaded at once, so problem(), known() and unfinished_job() hold from construction on.
    load();
}

std::optional<ActivationRecord> RecordFile::known_snapshot() const {
    const std::lock_guard lock(mutex_);
    if (!known_) return std::nullopt;
    return record_;
}

void RecordFile::reload() {
    const std::lock_guard lock(mutex_);
    // Whether the record in memory came from guess() rather than from the file.
    const bool guessed = !known_;
    const ActivationRecord before = record_;
    // Cleared first, so that load decides them anew from the file alone.
    problem_.reset();
    writable_ = true;
    known_ = false;
    load();
    if (!known_ && guessed) record_ = before;  // still none: keep the guess
}

void RecordFile::load() {
    const KeptBytes read = read_kept_file(fs_, path_, most_record_bytes);
    if (read.state == KeptBytes::State::missing) return;  // none yet: the first job writes it
    if (read.state == KeptBytes::State::unreadable) {
        problem_ = {LogLevel::error, "Der Aktivierungsstand " + path_ + " kann nicht gelesen werden (" + read.error +
                                         "); bis er lesbar ist, bleiben Vorgänge gesperrt."};
        // With writable_ false every write throws, so no job can start.
        writable_ = false;
        return;
    }
    // Any state other than read, missing or unreadable is parsed as an empty text.
    RecordParse parse = parse_record(read.state == KeptBytes::State::read ? read.bytes : std::string());
    if (parse.record) {
        record_ = std::move(*parse.record);
        known_ = true;
        unfinished_ = record_.job;
        if (parse.unknown_pairs > 0)
            problem_ = {LogLevel::warn, "Der Aktivierungsstand nennt " + std::to_string(parse.unknown_pairs) +
                                            " Einträge eines unbekannten Paares; sie werden übergangen."};
        return;
    }
    if (parse.problem == RecordParse::Problem::newer_format) {
        problem_ = {LogLevel::error, "Der Aktivierungsstand " + path_ +
                                         " stammt von einer neueren Version von Varnholt; mit dieser bleiben Vorgänge "
                                         "gesperrt, damit er erhalten bleibt."};
        writable_ = false;
        return;
    }
    // Damaged: kept for whoever wants to look, and begun anew.
    record_ = {};
    try {
        // now_() gives the time for the copy's name; set_aside returns the path it chose, for the
        // message.
        const std::string aside = set_aside(fs_, path_, now_());
        problem_ = {LogLevel::warn, "Der Aktivierungsstand war beschädigt und liegt jetzt unter " + aside +
                                        "; er wird neu angelegt."};
    } catch (const FsError& e) {
        problem_ = {LogLevel::error, "Der Aktivierungsstand " + path_ + " ist beschädigt und kann nicht beiseitegelegt werden (" +
                                         e.what() + "); bis dahin bleiben Vorgänge gesperrt."};
        writable_ = false;
    }
}

void RecordFile::guess(const ContainerList& all) {
    const std::lock_guard lock(mutex_);
    // A known record is never overwritten by what the disk shows.
    if (known_) return;
    record_.active.clear();
    // Refused containers are left out, even when the list shows them active.
    for (const Container& c : all)
        if (c.shown_active && !c.refusal) record_.activated(c);
}

std::vector<std::string> RecordFile::unknown_containers(const ContainerList& all) const {
    std::vector<std::string> out;
    for (const RecordedContainer& r : record_.active) {
        bool found = false;
        // Each recorded container is checked against the whole list before it counts as unknown.
        for (const Container& c : all) found = found || r.is(c);
        if (!found) out.push_back(std::string(path_pair(r.pair).category) + "/" + r.name);
    }
    return out;
}

void RecordFile::write() {
    // Refused while writable_ is false, with the reason load gave.
    if (!writable_) throw FsError(problem_ ? problem_->text : "Der Aktivierungsstand kann nicht geschrieben werden");
    fs_.replace_file(path_, serialise_record(record_));
    // After the first successful write a guessed record counts as known, so later reloads no
    // longer keep a guess.
    known_ = true;
}

void RecordFile::job_started(const std::vector<JobEntry>& entries) {
    // The job holds the record's folder: what others wrote before it is read now.
    reload();
    const std::lock_guard lock(mutex_);
    // The start is put clock_slack_ns, 5 s, before the file system's clock, so that file times
    // lagging by up to that much still fall at or after it.
    RecordedJob job{program_, process_, now_(), fs_.time_now() - clock_slack_ns, {}};
    for (const JobEntry& e : entries) job.steps.push_back({e.container->pair, e.container->name, e.mode, false});
    const ActivationRecord before = record_;
    record_.job_began(std::move(job));
    try {
        write();
    } catch (const FsError&) {
        // Rolled back so that memory matches the unchanged file, then the error goes on to the
        // caller.
        record_ = before;
        throw;
    }
}

void RecordFile::container_done(const JobEntry& entry) {
    const std::lock_guard lock(mutex_);
    record_.container_finished(*entry.container, entry.mode);
    write();
}

void RecordFile::job_ended() {
    const std::lock_guard lock(mutex_);
    record_.job_ended();
    write();
}

void RecordFile::container_repaired(const Container& c) {
    const std::lock_guard lock(mutex_);
    // Only a container that has an interrupted step of the recorded job changes the record; any
    // other writes nothing.
    if (!record_.interrupted_step(c.ref())) return;
    record_.finished_by_repair(c);
    write();
}

}  // namespace varnholt
