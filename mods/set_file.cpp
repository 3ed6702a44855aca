/*
 * SetFile keeps an in-memory copy of the sets file, plus a one-line problem and a flag that says
 * whether writing is allowed. load() fills all three: the constructor calls it, and reload() calls
 * it under the mutex. It reads the file with a size cap and sorts the outcome. A missing file or
 * good content leaves the file writable. Damaged content is set aside so the file can start anew.
 * An unreadable file, a newer format, or a failed set-aside blocks writes. write() checks that
 * flag first, replaces the whole file, and only then updates the held copy.
 */
#include "mods/set_file.h"

#include "mods/kept_file.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// A few lines per set, and the game files under the parked containers: a file far beyond
// this is no sets file.
constexpr std::size_t most_sets_bytes = 16 << 20;

}  // namespace

// Keeps everything before the last component that winpath::last_component reports and puts
// SETS_FILE there. If the path is only a file name, the prefix is empty and the result is the bare
// SETS_FILE.
std::string sets_path_for(const std::string& settings_path) {
    const std::string_view name = winpath::last_component(settings_path);
    return settings_path.substr(0, settings_path.size() - name.size()) + SETS_FILE;
}

SetFile::SetFile(FileSystem& fs, std::string path, std::function<std::string()> now)
    : fs_(fs), path_(std::move(path)), now_(std::move(now)) {
    // No lock is taken here: until the constructor returns, no other thread can reach the object.
    load();
}

std::optional<JobMessage> SetFile::problem() const {
    const std::lock_guard lock(mutex_);
    return problem_;
}

SetCollection SetFile::sets() const {
    const std::lock_guard lock(mutex_);
    return sets_;
}

void SetFile::reload() {
    const std::lock_guard lock(mutex_);
    load();
}

void SetFile::load() {
    // Everything is reset before reading, so an early return never leaves the sets or problem of
    // an earlier read behind.
    sets_ = {};
    problem_.reset();
    writable_ = true;
    const KeptBytes read = read_kept_file(fs_, path_, most_sets_bytes);
    if (read.state == KeptBytes::State::missing) return;  // none yet: the first change writes it
    if (read.state == KeptBytes::State::unreadable) {
        problem_ = {LogLevel::error, "Die Set-Datei " + path_ + " kann nicht gelesen werden (" + read.error +
                                         "); bis sie lesbar ist, bleiben Sets und Parken gesperrt."};
        writable_ = false;
        return;
    }
    // Any read state other than read gives parse_sets empty text instead of the bytes.
    SetsParse parse = parse_sets(read.state == KeptBytes::State::read ? read.bytes : std::string());
    if (parse.sets) {
        sets_ = std::move(*parse.sets);
        // Pairs it does not know are dropped, but the rest still loads, so this is only a warning
        // and the file stays writable.
        if (parse.unknown_pairs > 0)
            problem_ = {LogLevel::warn, "Die Set-Datei nennt " + std::to_string(parse.unknown_pairs) +
                                            " Container eines unbekannten Paares; sie werden übergangen."};
        return;
    }
    if (parse.problem == SetsParse::Problem::newer_format) {
        problem_ = {LogLevel::error, "Die Set-Datei " + path_ +
                                         " stammt von einer neueren Version von Varnholt; mit dieser bleiben Sets und "
                                         "Parken gesperrt, damit sie erhalten bleibt."};
        // Writing is blocked so this version never writes over a file in a format it cannot fully
        // read.
        writable_ = false;
        return;
    }
    // Damaged: kept for whoever wants to look, and begun anew.
    try {
        // sets_ stays empty and writable_ stays true, so the next write() creates a fresh file.
        // The timestamp from now_ goes into the name of the set-aside copy.
        const std::string aside = set_aside(fs_, path_, now_());
        problem_ = {LogLevel::warn, "Die Set-Datei war beschädigt und liegt jetzt unter " + aside + "; sie wird neu angelegt."};
    } catch (const FsError& e) {
        problem_ = {LogLevel::error, "Die Set-Datei " + path_ + " ist beschädigt und kann nicht beiseitegelegt werden (" +
                                         e.what() + "); bis dahin bleiben Sets und Parken gesperrt."};
        // Writing now would overwrite the damaged file before it is kept, so writes stay blocked.
        writable_ = false;
    }
}

void SetFile::write(const SetCollection& sets) {
    const std::lock_guard lock(mutex_);
    if (!writable_)
        throw FsError(problem_ ? problem_->text : "Die Set-Datei kann nicht geschrieben werden", FsOperation::write_file,
                      path_, {});
    // If replace_file throws, sets_ is not reached and keeps what the file last held.
    fs_.replace_file(path_, serialise_sets(sets));
    sets_ = sets;
}

}  // namespace varnholt
