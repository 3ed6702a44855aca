#pragma once

// The platform's part of the game-folder lock: a folder opened for locking, its identity, its
// lock and who holds it. Used by game_folder_lock.cpp alone.
#include <memory>
#include <optional>
#include <string>

#include "platform/game_folder_lock.h"

namespace varnholt::folder_lock {

enum class Take { taken, busy, failed };

// One folder opened for locking, as the platform holds it; its lock goes with the object.
class LockableFolder {
public:
    explicit LockableFolder(std::string key) : key_(std::move(key)) {}
    virtual ~LockableFolder() = default;
    LockableFolder(const LockableFolder&) = delete;
    LockableFolder& operator=(const LockableFolder&) = delete;

    // The folder's identity on this machine: the same for every path that leads to it.
    const std::string& key() const { return key_; }
    // Takes the folder's lock without waiting, with `program` and this process as its holder.
    // On `failed`, `failure` holds the system's description.
    virtual Take try_lock(const std::string& program, std::string& failure) = 0;

private:
    std::string key_;
};

struct Opening {
    std::unique_ptr<LockableFolder> folder;
    bool missing = false;  // no folder at the path: nothing there, or a file
    std::string failure;   // otherwise, when it could not be opened: the system's description
};

// Opens the folder a path text leads to (links and junctions followed) for locking.
Opening open_lockable(const std::string& path);

// Who holds the lock of the folder with this key, when that can be told now.
std::optional<LockHolder> lock_holder(const std::string& key);

}  // namespace varnholt::folder_lock
