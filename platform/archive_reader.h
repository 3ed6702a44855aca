#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file_system.h"

namespace varnholt {

// What an archive's entry holds, as its header says.
enum class ArchiveEntryKind {
    file,
    folder,
    symlink,
    hardlink,  // another name for an earlier entry's data
    special,   // a device, a pipe or a socket
};

struct ArchiveEntry {
    // The name as stored, in UTF-8, with the separators the archive has ("/", or "\" from some
    // Windows tools). When it cannot be read as text, `readable` is false and the name shows
    // U+FFFD in its place.
    std::string name;
    bool readable = true;
    ArchiveEntryKind kind = ArchiveEntryKind::file;
    std::optional<std::uint64_t> size;  // the unpacked size, when the header gives one
    bool encrypted = false;             // its data or its header needs a passphrase
};

// The archive cannot be read: damaged, not an archive of a known format, or encrypted in a way
// that hides even its list of names.
class ArchiveError : public std::runtime_error {
public:
    ArchiveError(const std::string& what, bool encrypted) : std::runtime_error(what), encrypted_(encrypted) {}
    bool encrypted() const noexcept { return encrypted_; }

private:
    bool encrypted_;
};

// Reads a zip, 7z, rar or tar archive (tar also gzip-, bzip2- or xz-compressed) through the
// file system, entry by entry, never writing anything. Failures of the file beneath throw the
// FsError of the file system; those of the archive itself throw ArchiveError. One object serves
// one thread.
class ArchiveReader {
public:
    // Opens the archive; throws when it cannot be opened or has no known format.
    ArchiveReader(FileSystem& fs, const std::string& path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // The archive file's own size in bytes.
    std::uint64_t archive_size() const;
    // The archive's format as libarchive names it ("ZIP 2.0 (deflation)", "7-Zip", ...), once
    // the first entry has been read.
    std::string format_name() const;

    // Moves to the next entry and describes it; false after the last one.
    bool next(ArchiveEntry& entry);
    // Up to `size` bytes of the current entry's data; 0 at its end.
    std::size_t read(char* buffer, std::size_t size);

    struct State;

private:
    [[noreturn]] void fail();

    std::unique_ptr<State> state_;
};

}  // namespace varnholt
