/*
 * Checks a game folder after a link job and after an unlink job, throwing std::runtime_error with
 * a "fixture check failed:" message at the first entry that does not fit. count_links walks the
 * tree without following links, resolves each link text against the link's own folder when it is
 * relative, and compares it with the same relative path in the container. check_unlinked accepts
 * nothing but folders.
 */
#include "link_check.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace varnholt::bench {

namespace {

[[noreturn]] void mismatch(const std::string& what) { throw std::runtime_error("fixture check failed: " + what); }

}  // namespace

LinkCount count_links(const fs::path& container, const fs::path& game, long files) {
    LinkCount count;
    // Starting at SIZE_MAX lets the first link set the minimum; with no links it stays SIZE_MAX,
    // and the count check below then throws unless `files` is 0.
    count.shortest_text = SIZE_MAX;
    for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status st = it->symlink_status();
        if (fs::is_directory(st)) {
            ++count.folders;
            continue;
        }
        if (!fs::is_symlink(st)) mismatch(it->path().string() + " is no link");
        const fs::path text = fs::read_symlink(it->path());
        // A relative text "../c/t00.dds" at g/L00/t00.dds is joined to g/L00 and normalized to
        // g/c/t00.dds, so relative and absolute link texts compare alike.
        const fs::path leads_to = text.is_absolute() ? text : (it->path().parent_path() / text).lexically_normal();
        const fs::path expected = container / it->path().lexically_relative(game);
        if (leads_to != expected) mismatch(it->path().string() + " leads to " + leads_to.string());
        // The length of the text as written into the link, not of the resolved path.
        const std::size_t bytes = text.native().size();
        count.shortest_text = std::min(count.shortest_text, bytes);
        count.longest_text = std::max(count.longest_text, bytes);
        ++count.links;
    }
    if (count.links != files)
        mismatch(game.string() + " holds " + std::to_string(count.links) + " links for " + std::to_string(files) +
                 " files");
    return count;
}

long check_unlinked(const fs::path& game) {
    std::error_code ec;
    // A game folder that is gone counts as fully unlinked with no folders left; the error_code
    // keeps the status call from throwing.
    if (!fs::exists(fs::symlink_status(game, ec))) return 0;
    long folders = 0;
    for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it) {
        if (!fs::is_directory(it->symlink_status())) mismatch(it->path().string() + " is left after the unlink");
        ++folders;
    }
    return folders;
}

}  // namespace varnholt::bench
