#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mods/activation_record.h"
#include "mods/job_journal.h"
#include "mods/job_message.h"
#include "platform/file_system.h"

namespace varnholt {

// The activation record's file: beside the settings file, in the same folder.
inline constexpr const char* RECORD_FILE = "varnholt-record.json";

// The record file for the settings file at `settings_path` (a path text, relative or not).
std::string record_path_for(const std::string& settings_path);
// The folder that holds the record file, absolute: jobs lock it, so that one at a time writes it.
std::string record_folder(FileSystem& fs, const std::string& record_path);

// The activation record kept in its file, written whole and atomically at each change, as a
// job's journal. One thread runs jobs over it; others may take snapshots meanwhile. What is wrong with the file is said once (problem()) and changes nothing in
// the game folders: a file that is no record is set aside under a new name and the record
// begun anew; one that cannot be read as a file, or that a newer version of Varnholt wrote,
// stays as it is, and jobs are refused until that is mended.
class RecordFile final : public JobJournal {
public:
    // `program` and `process` name this process in the record of a job it runs; `now` gives
    // the local time as "YYYY-MM-DD HH:MM:SS".
    RecordFile(FileSystem& fs, std::string path, std::string program, long process,
               std::function<std::string()> now);

    const std::string& path() const { return path_; }
    // What reading the file found, as one log line; nothing when all was well.
    const std::optional<JobMessage>& problem() const { return problem_; }
    // False when there was no record: what is active was then taken from the disk (see guess).
    bool known() const { return known_; }
    // The last job that began and never ended, when the file holds one (another program's
    // job may also still be running).
    const std::optional<RecordedJob>& unfinished_job() const { return unfinished_; }

    // Where there is no record yet: the containers the list shows as active are taken as
    // active, in the list's order.
    void guess(const ContainerList& all);
    // The recorded containers that none of `all` is (pair, name, folders); for one line.
    std::vector<std::string> unknown_containers(const ContainerList& all) const;

    // For the thread that runs the jobs.
    const ActivationRecord& record() const override { return record_; }
    const ActivationRecord* known_record() const override { return known_ ? &record_ : nullptr; }
    // A copy of the known record, for any other thread; nothing while the record is guessed.
    std::optional<ActivationRecord> known_snapshot() const;
    void job_started(const std::vector<JobEntry>& entries) override;
    void container_done(const JobEntry& entry) override;
    void job_ended() override;
    void container_repaired(const Container& c) override;

    // Reads the file again: what another program's job wrote since counts.
    void reload();

private:
    void load();
    void write();

    // Held while the record changes and while a snapshot is taken.
    mutable std::mutex mutex_;
    FileSystem& fs_;
    std::string path_;
    std::string program_;
    long process_;
    std::function<std::string()> now_;
    ActivationRecord record_;
    std::optional<JobMessage> problem_;
    std::optional<RecordedJob> unfinished_;
    bool known_ = false;
    bool writable_ = true;
};

}  // namespace varnholt
