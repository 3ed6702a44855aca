#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "mods/container_sets.h"
#include "mods/job_message.h"
#include "platform/file_system.h"

namespace varnholt {

// The sets and what is parked: beside the settings file, in the folder of the activation
// record, whose lock guards its changes too.
inline constexpr const char* SETS_FILE = "varnholt-sets.json";

// The sets file for the settings file at `settings_path` (a path text, relative or not).
std::string sets_path_for(const std::string& settings_path);

// The sets file, read at its making and at each reload, and written whole and atomically. Any
// thread may read a copy while another writes. What is wrong with the file is said in one
// line (problem()): one that is no sets file is set aside under a new name and begun anew;
// one that cannot be read as a file, or that a newer version of Varnholt wrote, stays as it is
// and is not written over until that is mended.
class SetFile {
public:
    // `now` gives the local time as "YYYY-MM-DD HH:MM:SS", for the name of a file set aside.
    SetFile(FileSystem& fs, std::string path, std::function<std::string()> now);

    const std::string& path() const { return path_; }
    // What the last read found, as one log line; nothing when all was well.
    std::optional<JobMessage> problem() const;
    // A copy of what the file holds.
    SetCollection sets() const;
    // Reads the file again: what another program wrote since counts. Whoever changes the
    // sets holds the lock of the file's folder and reloads first.
    void reload();
    // Writes the whole file. Throws FsError when the file must stay as it is (see above) or
    // cannot be written; the sets held stay those of the file then.
    void write(const SetCollection& sets);

private:
    void load();

    mutable std::mutex mutex_;
    FileSystem& fs_;
    std::string path_;
    std::function<std::string()> now_;
    SetCollection sets_;
    std::optional<JobMessage> problem_;
    bool writable_ = true;
};

}  // namespace varnholt
