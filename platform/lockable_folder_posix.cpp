// The game-folder lock on POSIX systems: flock() on a descriptor of the folder itself, which
// the kernel lets go when the process ends. Who holds it is kept in a small file per folder
// in a per-user folder of ours ($XDG_RUNTIME_DIR/varnholt, or ~/.cache/varnholt), written
// once the lock is taken and deleted before it is let go.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"
#include "platform/lockable_folder.h"

namespace varnholt::folder_lock {

namespace {

std::string absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// The folder for the holders' files, created (for this user alone) when missing; empty when
// there is none.
std::string holder_folder() {
    std::string base = absolute_variable("XDG_RUNTIME_DIR");
    if (base.empty()) base = absolute_variable("XDG_CACHE_HOME");
    if (base.empty() && !absolute_variable("HOME").empty()) base = absolute_variable("HOME") + "/.cache";
    if (base.empty()) return {};
    const std::string folder = base + "/varnholt";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT && ::mkdir(base.c_str(), 0700) == 0)
        ::mkdir(folder.c_str(), 0700);
    return folder;
}

bool alive(unsigned long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The holder a file names, when it names one that still runs: a file that a killed holder
// left names a process that is gone.
std::optional<LockHolder> live_holder(const std::string& file) {
    std::string text;
    try {
        text = native_file_system().read_regular_file(file, 4096);
    } catch (const FsError&) {
        return std::nullopt;
    }
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || end == 0) return std::nullopt;
    LockHolder holder{text.substr(0, end), std::strtoul(text.c_str() + end + 1, nullptr, 10)};
    if (!alive(holder.pid)) return std::nullopt;
    return holder;
}

// Deletes the files that holders which were killed left in the folder: theirs, "lock-{key}",
// and the temporary ones they write them through, "lock-{key}.{pid}.tmp".
void sweep(const std::string& folder) {
    try {
        for (const DirEntry& entry : native_file_system().list_dir(folder)) {
            if (entry.name.rfind("lock-", 0) != 0) continue;
            const std::string file = folder + "/" + entry.name;
            const std::size_t dot = entry.name.find('.');
            const bool gone = dot == std::string::npos ? !live_holder(file)
                                                       : !alive(std::strtoul(entry.name.c_str() + dot + 1, nullptr, 10));
            if (gone) ::unlink(file.c_str());
        }
    } catch (const FsError&) {
        // nothing to tidy up, or not now
    }
}

// Writes the holder's file whole before anyone can read it: through a temporary file of this
// process, renamed over it. It need not outlast a crash, which ends the hold anyway, so it
// is not flushed to the disk; a refused job waits for it a moment at most.
bool write_holder(const std::string& file, const std::string& text) {
    const std::string temporary = file + "." + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) == 0 && written && ::rename(temporary.c_str(), file.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

class PosixFolder final : public LockableFolder {
public:
    PosixFolder(int fd, std::string key) : LockableFolder(std::move(key)), fd_(fd) {}
    ~PosixFolder() override {
        if (!holder_.empty()) ::unlink(holder_.c_str());
        ::close(fd_);
    }

    Take try_lock(const std::string& program, std::string& failure) override {
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return Take::busy;
            failure = std::strerror(errno);
            return Take::failed;
        }
        // Who holds it serves messages only: without the file the lock holds all the same.
        const std::string folder = holder_folder();
        if (folder.empty()) return Take::taken;
        sweep(folder);
        holder_ = folder + "/lock-" + key();
        if (!write_holder(holder_, program + "\n" + std::to_string(::getpid()) + "\n")) holder_.clear();
        return Take::taken;
    }

private:
    const int fd_;
    std::string holder_;  // the file that names this process as the holder, once written
};

}  // namespace

Opening open_lockable(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.find('\0') != std::string::npos) return {nullptr, false, "the path holds a NUL character"};
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {nullptr, true, {}};
        return {nullptr, false, std::strerror(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, false, std::strerror(error)};
    }
    char key[64];
    std::snprintf(key, sizeof key, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return {std::make_unique<PosixFolder>(fd, key), false, {}};
}

std::optional<LockHolder> lock_holder(const std::string& key) {
    const std::string folder = holder_folder();
    if (folder.empty()) return std::nullopt;
    return live_holder(folder + "/lock-" + key);
}

}  // namespace varnholt::folder_lock
