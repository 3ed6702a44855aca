/*
 * Finds a test archive by name under the folder the build gives in VARNHOLT_TEST_ARCHIVES and
 * reads its bytes from the native file system. It can also unpack an archive in any file system
 * into a map from entry name to content, skipping entries that are not files.
 */
#include "test_archives.h"

#include "platform/archive_reader.h"

namespace varnholt::test {

std::string test_archive(const std::string& name) {
    std::string folder = VARNHOLT_TEST_ARCHIVES;
#ifdef _WIN32
    // Built on the host, run under Wine: the host's root is Wine's drive Z:.
    if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
#endif
    return folder + "/" + name;
}

std::string test_archive_bytes(const std::string& name) { return native_file_system().read_file(test_archive(name)); }

std::map<std::string, std::string> unpacked(FileSystem& fs, const std::string& archive) {
    std::map<std::string, std::string> files;
    ArchiveReader reader(fs, archive);
    ArchiveEntry entry;
    while (reader.next(entry)) {
        if (entry.kind != ArchiveEntryKind::file) continue;
        // operator[] makes the key before any read, so an empty file still appears with empty
        // bytes. A second entry with the same name appends its bytes to the first.
        std::string& bytes = files[entry.name];
        char buffer[65536];
        while (const std::size_t n = reader.read(buffer, sizeof buffer)) bytes.append(buffer, n);
    }
    return files;
}

}  // namespace varnholt::test
