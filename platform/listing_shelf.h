#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace varnholt {

// A folder as a stat of it finds it: which folder, and how it stood. Any entry made, removed
// or renamed in it changes its change time.
struct FolderStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changed_ns = 0;
    std::int64_t written_ns = 0;
    bool operator==(const FolderStamp&) const = default;
};

// A folder's entries by name, with the listing's type of each.
using FolderListing = std::unordered_map<std::string, unsigned char>;

// Listings of folders whose steps have closed, kept while a job asks for it, for steps opened
// on the same folders again: a job over containers that share game folders then reads each
// folder's listing once instead of once per container. Kept up to a bound: a job goes through its folders in the same order for each container, so that what
// does not fit is better not kept than put in the place of what comes next. A kept listing serves only a folder
// that stands as it stood when the listing was put away; kernels that give each change its own
// time after a stat (multigrain timestamps) tell every change, older ones may miss another
// program's change in the same clock tick, as a listing held open meanwhile would.
class ListingShelf {
public:
    // Counted: listings are kept while at least one caller wants them, and all go with the last.
    void keep(bool on);
    bool keeping() const;
    void put(const FolderStamp& folder, FolderListing listing);
    std::optional<FolderListing> take(const FolderStamp& folder);
    // The folder's listing no longer serves: this process changed it by a path.
    void drop(std::uint64_t device, std::uint64_t inode);

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Kept {
        FolderStamp stamp;
        FolderListing listing;
        std::size_t names;  // the listing's, kept while it is moved out
    };
    void erase(std::map<Key, Kept>::iterator it);

    std::mutex mutex_;
    std::atomic<int> keepers_{0};  // changed under the mutex; read without it by keeping()
    std::size_t names_ = 0;
    std::map<Key, Kept> kept_;
};

}  // namespace varnholt
