#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/utf16.h"
#include "platform/utf8.h"

#ifndef _WIN32
#include <locale.h>
#endif

namespace varnholt {

namespace {

#ifndef _WIN32
// libarchive turns names into text through the C library's locale, which is "C" (ASCII only)
// unless the program chose another. Its calls here run in a UTF-8 locale of this thread's own,
// whatever the process has. (On Windows it converts through UTF-16 and needs none.)
class Utf8Names {
public:
    Utf8Names() {
        static const locale_t utf8 = [] {
            for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
                if (const locale_t l = newlocale(LC_CTYPE_MASK, name, locale_t{}); l != locale_t{}) return l;
            return locale_t{};
        }();
        if (utf8 != locale_t{}) before_ = uselocale(utf8);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;
    ~Utf8Names() {
        if (before_ != locale_t{}) uselocale(before_);
    }

private:
    locale_t before_{};
};
#else
struct Utf8Names {
    Utf8Names() {}  // user-provided, so that an unused one draws no warning
};
#endif

}  // namespace

// The libarchive handle, and the file beneath it with the failure it last reported, which
// libarchive itself only sees as "the read failed".
struct ArchiveReader::State {
    std::unique_ptr<FileReader> file;
    std::string path;
    std::uint64_t position = 0;
    std::vector<char> buffer = std::vector<char>(256 * 1024);
    std::exception_ptr file_failure;
    archive* handle = nullptr;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (handle != nullptr) archive_read_free(handle);
    }
};

namespace {

using State = ArchiveReader::State;

la_ssize_t read_callback(archive* a, void* data, const void** block) {
    auto& s = *static_cast<State*>(data);
    try {
        const std::size_t n = s.file->read(s.buffer.data(), s.buffer.size());
        s.position += n;
        *block = s.buffer.data();
        return static_cast<la_ssize_t>(n);
    } catch (const FsError& e) {
        s.file_failure = std::current_exception();
        archive_set_error(a, EIO, "%s", e.what());
        return -1;
    }
}

la_int64_t seek_callback(archive* a, void* data, la_int64_t offset, int whence) {
    auto& s = *static_cast<State*>(data);
    const auto size = static_cast<la_int64_t>(s.file->size());
    const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<la_int64_t>(s.position) : size;
    const la_int64_t to = base + offset;
    if (to < 0) {
        archive_set_error(a, EINVAL, "seek before the start of the archive");
        return ARCHIVE_FATAL;
    }
    try {
        s.file->seek(static_cast<std::uint64_t>(to));
        s.position = static_cast<std::uint64_t>(to);
        return to;
    } catch (const FsError& e) {
        s.file_failure = std::current_exception();
        archive_set_error(a, EIO, "%s", e.what());
        return ARCHIVE_FATAL;
    }
}

la_int64_t skip_callback(archive* a, void* data, la_int64_t request) {
    auto& s = *static_cast<State*>(data);
    const auto left = static_cast<la_int64_t>(s.file->size() - std::min(s.position, s.file->size()));
    const la_int64_t skipped = std::min(request, left);
    return seek_callback(a, data, skipped, SEEK_CUR) < 0 ? -1 : skipped;
}

// The name as UTF-8; raw bytes that are no UTF-8 come with each bad byte as U+FFFD.
void read_name(archive_entry* e, ArchiveEntry& entry) {
#ifdef _WIN32
    // libarchive keeps names in UTF-16 here, and its own way back to UTF-8 loses those beyond
    // U+FFFF (an emoji): the names go through the one codec of ours instead.
    if (const wchar_t* wide = archive_entry_pathname_w(e)) {
        const std::wstring_view w(wide);
        if (std::optional<std::string> utf8 = utf16::to_utf8(std::u16string(w.begin(), w.end()))) {
            entry.name = std::move(*utf8);
            entry.readable = true;
            return;
        }
    }
#endif
    if (const char* utf8 = archive_entry_pathname_utf8(e)) {
        entry.name = utf8;
        entry.readable = true;
        return;
    }
    const char* raw = archive_entry_pathname(e);
    const std::string_view bytes = raw ? raw : "";
    entry.name.clear();
    entry.readable = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const utf8::Decoded d = utf8::decode(bytes, i);
        if (d.length == 0) {
            entry.name += "\xEF\xBF\xBD";
            ++i;
        } else {
            entry.name.append(bytes.substr(i, d.length));
            i += d.length;
        }
    }
}

ArchiveEntryKind kind_of(archive_entry* e) {
    if (archive_entry_hardlink(e) != nullptr) return ArchiveEntryKind::hardlink;
    switch (archive_entry_filetype(e)) {
        case AE_IFREG: return ArchiveEntryKind::file;
        case AE_IFDIR: return ArchiveEntryKind::folder;
        case AE_IFLNK: return ArchiveEntryKind::symlink;
        default: return ArchiveEntryKind::special;
    }
}

}  // namespace

ArchiveReader::ArchiveReader(FileSystem& fs, const std::string& path) : state_(std::make_unique<State>()) {
    const Utf8Names names;
    state_->path = path;
    state_->file = fs.open_file(path);
    archive* a = archive_read_new();
    if (a == nullptr) throw ArchiveError("out of memory for '" + path + "'", false);
    state_->handle = a;
    // Each format and filter by name: the catch-all ones would also run outside programs
    // (lrzip, lzop, ...) for formats no mod comes in.
    archive_read_support_format_7zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_zip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_xz(a);
    archive_read_set_read_callback(a, read_callback);
    archive_read_set_seek_callback(a, seek_callback);
    archive_read_set_skip_callback(a, skip_callback);
    archive_read_set_callback_data(a, state_.get());
    if (archive_read_open1(a) != ARCHIVE_OK) fail();
}

ArchiveReader::~ArchiveReader() = default;

std::uint64_t ArchiveReader::archive_size() const { return state_->file->size(); }

std::string ArchiveReader::format_name() const {
    const char* name = archive_format_name(state_->handle);
    return name ? name : "";
}

bool ArchiveReader::next(ArchiveEntry& entry) {
    const Utf8Names names;
    archive_entry* e = nullptr;
    const int result = archive_read_next_header(state_->handle, &e);
    if (result == ARCHIVE_EOF) return false;
    // A warning (a name that the locale cannot show, say) still gives the entry.
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) fail();
    read_name(e, entry);
    entry.kind = kind_of(e);
    entry.size = archive_entry_size_is_set(e) ? std::optional(static_cast<std::uint64_t>(archive_entry_size(e)))
                                              : std::nullopt;
    entry.encrypted = archive_entry_is_encrypted(e) != 0;
    return true;
}

std::size_t ArchiveReader::read(char* buffer, std::size_t size) {
    const Utf8Names names;
    const la_ssize_t n = archive_read_data(state_->handle, buffer, size);
    if (n < 0) fail();
    return static_cast<std::size_t>(n);
}

void ArchiveReader::fail() {
    if (state_->file_failure) std::rethrow_exception(std::exchange(state_->file_failure, nullptr));
    const char* text = archive_error_string(state_->handle);
    // Asked before a format is known, libarchive would look at a format that is not there.
    const bool encrypted =
        archive_format(state_->handle) != 0 && archive_read_has_encrypted_entries(state_->handle) > 0;
    throw ArchiveError("Cannot read the archive '" + state_->path + "': " + (text ? text : "unknown error"), encrypted);
}

}  // namespace varnholt
