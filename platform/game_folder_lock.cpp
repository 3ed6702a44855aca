#include "platform/game_folder_lock.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "platform/lockable_folder.h"
#include "platform/win_path.h"

namespace varnholt {

struct GameFolderLock::Held {
    std::vector<std::unique_ptr<folder_lock::LockableFolder>> folders;
};

GameFolderLock::GameFolderLock() = default;
GameFolderLock::GameFolderLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
GameFolderLock::GameFolderLock(GameFolderLock&&) noexcept = default;
GameFolderLock& GameFolderLock::operator=(GameFolderLock&&) noexcept = default;
GameFolderLock::~GameFolderLock() = default;

namespace {

// The folder that holds the last component of a normalised path; empty for a root.
std::string parent_folder(const std::string& path) {
    const std::string_view last = winpath::last_component(path);
    if (last.empty()) return {};
    std::string parent = winpath::normalise(std::string_view(path).substr(0, static_cast<std::size_t>(last.data() - path.data())));
    return parent == path ? std::string() : parent;
}

// The holder writes who it is right after it took the lock: a refused job that asks in
// between asks again for a moment.
std::optional<LockHolder> holder_of(const std::string& key) {
    for (int tries = 0; tries < 20; ++tries) {
        if (std::optional<LockHolder> holder = folder_lock::lock_holder(key)) return holder;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

struct Wanted {
    std::size_t index;  // in the folders asked for
    std::unique_ptr<folder_lock::LockableFolder> folder;
};

}  // namespace

LockAttempt lock_game_folders(const std::vector<std::string>& folders, const std::string& program) {
    LockAttempt attempt;
    const auto refused = [&attempt](LockAttempt::Outcome outcome, std::size_t index, std::string why = {}) {
        attempt.outcome = outcome;
        attempt.folder = index;
        attempt.failure = std::move(why);
        return std::move(attempt);
    };
    std::vector<Wanted> wanted;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        std::string path = folders[index];
        for (;;) {
            folder_lock::Opening opened = folder_lock::open_lockable(path);
            if (opened.folder) {
                wanted.push_back({index, std::move(opened.folder)});
                break;
            }
            if (!opened.missing) return refused(LockAttempt::Outcome::failed, index, opened.failure);
            path = parent_folder(path);
            if (path.empty()) return refused(LockAttempt::Outcome::failed, index, "no folder on its way exists");
        }
    }
    // One order for every job, so that two jobs that take several folders never each hold
    // one the other wants; each folder once, however many paths lead to it.
    const auto by_key = [](const Wanted& a, const Wanted& b) { return a.folder->key() < b.folder->key(); };
    const auto same_key = [](const Wanted& a, const Wanted& b) { return a.folder->key() == b.folder->key(); };
    std::stable_sort(wanted.begin(), wanted.end(), by_key);
    wanted.erase(std::unique(wanted.begin(), wanted.end(), same_key), wanted.end());

    auto held = std::make_unique<GameFolderLock::Held>();
    for (Wanted& w : wanted) {
        std::string failure;
        switch (w.folder->try_lock(program, failure)) {
            case folder_lock::Take::taken: held->folders.push_back(std::move(w.folder)); continue;
            case folder_lock::Take::busy:
                attempt.holder = holder_of(w.folder->key());
                return refused(LockAttempt::Outcome::busy, w.index);  // what was taken so far goes with `held`
            case folder_lock::Take::failed: return refused(LockAttempt::Outcome::failed, w.index, failure);
        }
    }
    attempt.lock = GameFolderLock(std::move(held));
    return attempt;
}

}  // namespace varnholt
