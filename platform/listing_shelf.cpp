/*
 * Keeps folder listings behind one mutex, keyed by device and inode, only while the count of
 * keepers is above zero. Put stores a listing while the total of names stays in bound, take hands
 * a listing out at most once and removes it either way, and drop discards it; erase alone keeps
 * the name total in step.
 */
#include "platform/listing_shelf.h"

namespace varnholt {

namespace {

// About 10 MB of short names at most.
constexpr std::size_t most_names = std::size_t{1} << 17;

}  // namespace

void ListingShelf::keep(bool on) {
    const std::lock_guard lock(mutex_);
    if (on) {
        ++keepers_;
        return;
    }
    // A release with no keepers left does nothing to the count; only the last keeper's release
    // clears everything.
    if (keepers_ > 0 && --keepers_ > 0) return;
    kept_.clear();
    names_ = 0;
}

bool ListingShelf::keeping() const { return keepers_ > 0; }

void ListingShelf::put(const FolderStamp& folder, FolderListing listing) {
    const std::lock_guard lock(mutex_);
    if (keepers_ == 0) return;
    const Key key{folder.device, folder.inode};
    if (const auto old = kept_.find(key); old != kept_.end()) erase(old);
    const std::size_t names = listing.size();
    // The old entry is already gone, so a listing over the bound leaves the folder unkept: 130000
    // kept plus 2000 new passes 131072.
    if (names_ + names > most_names) return;
    names_ += names;
    kept_.emplace(key, Kept{folder, std::move(listing), names});
}

std::optional<FolderListing> ListingShelf::take(const FolderStamp& folder) {
    const std::lock_guard lock(mutex_);
    const auto it = kept_.find({folder.device, folder.inode});
    if (it == kept_.end()) return std::nullopt;
    std::optional<FolderListing> out;
    // A differing stamp means the folder changed since; the stale entry is removed all the same.
    if (it->second.stamp == folder) out = std::move(it->second.listing);
    erase(it);
    return out;
}

void ListingShelf::drop(std::uint64_t device, std::uint64_t inode) {
    const std::lock_guard lock(mutex_);
    if (const auto it = kept_.find({device, inode}); it != kept_.end()) erase(it);
}

void ListingShelf::erase(std::map<Key, Kept>::iterator it) {
    names_ -= it->second.names;
    kept_.erase(it);
}

}  // namespace varnholt
