#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnholt {

// Who holds a game folder: the program name its lock was taken with, and its process id.
struct LockHolder {
    std::string program;
    unsigned long pid = 0;
};

// One job's hold on the game folders it works in, against every other job on this machine, in
// this process and in any other. The system lets it go when the process ends, however it ends,
// so that a killed job never leaves a folder held. Nothing is put in the game folders: the
// lock is the system's own (POSIX: flock on the folder; Windows: a named object of the
// session), and who holds it is kept in a per-user folder of ours (POSIX) or in that object.
class GameFolderLock {
public:
    struct Held;

    GameFolderLock();  // holds nothing
    explicit GameFolderLock(std::unique_ptr<Held> held);
    GameFolderLock(GameFolderLock&&) noexcept;
    GameFolderLock& operator=(GameFolderLock&&) noexcept;
    ~GameFolderLock();

    bool holds_any() const { return held_ != nullptr; }

private:
    std::unique_ptr<Held> held_;
};

struct LockAttempt {
    enum class Outcome { taken, busy, failed };

    Outcome outcome = Outcome::taken;
    GameFolderLock lock;  // the folders, when taken
    // When busy or failed: the index of the folder that another job holds, or that could not
    // be locked for another reason.
    std::size_t folder = 0;
    std::optional<LockHolder> holder;  // when busy, and who holds it can be told
    std::string failure;               // when failed: the system's description

    bool taken() const { return outcome == Outcome::taken; }
};

// Locks the folders (path texts as the file system takes them, absolute and normalised), each
// as the folder it leads to once links and junctions are followed, so that every path to one
// folder meets the same lock; a folder that does not exist yet stands for itself by the
// nearest folder above it that does. Folders are taken in a fixed order, each once. Never
// waits: when another job holds one, the attempt is refused at once and holds nothing.
// `program` names this process to a job that is refused.
LockAttempt lock_game_folders(const std::vector<std::string>& folders, const std::string& program);

}  // namespace varnholt
