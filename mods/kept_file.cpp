/*
 * Reads the files the program keeps with a size limit, telling apart a missing file, one that is
 * too large and one that is unreadable. It also renames a damaged file aside under a name stamped
 * with the given time.
 */
#include "mods/kept_file.h"

#include <system_error>

namespace varnholt {

namespace {

// Only generic-category codes match, so another category's error with the same number does not
// count.
bool is(const std::error_code& code, std::errc error) {
    return code.category() == std::generic_category() && code.value() == static_cast<int>(error);
}

// "2026-12-17 20:10:00" as "20261217-201000", for a file name.
std::string stamp_of(const std::string& time) {
    std::string out;
    for (const char c : time) {
        // Every non-digit is dropped; the dash goes in before the ninth digit, between date and
        // time.
        if (c < '0' || c > '9') continue;
        if (out.size() == 8) out += '-';
        out += c;
    }
    return out;
}

}  // namespace

KeptBytes read_kept_file(FileSystem& fs, const std::string& path, std::size_t limit) {
    KeptBytes out;
    try {
        out.bytes = fs.read_regular_file(path, limit);
        out.state = KeptBytes::State::read;
    } catch (const FsError& e) {
        // A failed read of a path that is not there reads as missing, with no error text.
        if (!fs.present(path)) return out;
        out.state = is(e.code(), std::errc::file_too_large) ? KeptBytes::State::too_large : KeptBytes::State::unreadable;
        out.error = e.what();
    }
    return out;
}

std::string set_aside(FileSystem& fs, const std::string& path, const std::string& now) {
    const std::string aside = path + ".beschaedigt-" + stamp_of(now);
    fs.rename_no_replace(path, aside);
    return aside;
}

}  // namespace varnholt
