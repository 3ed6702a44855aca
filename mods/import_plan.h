#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mods/archive_root.h"
#include "mods/entry_names.h"
#include "mods/link_job.h"
#include "platform/file_system.h"

namespace varnholt {

// An archive is refused as a bomb when it unpacks to more than this many times its own size,
// or to more than bomb_limit_bytes.
inline constexpr std::uint64_t bomb_ratio = 100;
inline constexpr std::uint64_t bomb_limit_bytes = 20'000'000'000;

// What the user asks for: the archive, and optionally the container's name, its pair and the
// folder of the archive that becomes the container (components; none for the archive's top).
struct ImportRequest {
    std::string archive;
    std::optional<std::string> name;
    std::optional<PairId> pair;
    std::optional<std::vector<std::string>> root;
};

// Why an import does not go ahead.
enum class ImportRefusalKind {
    entry_name,          // `name_problem` tells what is wrong with the entry's name
    symlink,             // entries the import never unpacks
    hardlink,
    special,
    encrypted_entry,
    case_clash,          // differs from `other` in case alone
    file_and_folder,     // `other` is a file and a folder at once
    twice,               // `other` is in the archive twice
    bomb,                // unpacks to more than the limit
    oversized_entry,     // gave more bytes than its header said
    unreadable_archive,  // `detail` says why
    encrypted_archive,   // even its list of names is encrypted
    no_root,             // no folder of the archive mirrors a game folder
    ambiguous,           // `readings` are equally good
    root_missing,        // the chosen root is no folder of the archive
    nothing_to_import,   // no file below the root
    bad_name,            // `name_problem` tells what is wrong with the container's name
    name_taken,          // a container (or anything else) of that name is there
    no_source_folder,    // the pair's source folder is not set
    missing_source_folder,
};

struct ImportRefusal {
    ImportRefusalKind kind;
    std::string subject;  // the entry's name as stored; for the others the archive or container name
    std::optional<NameProblem> name_problem;
    std::string other;
    std::string detail;
    std::vector<Reading> readings;
    std::uint64_t unpacked = 0;  // bomb: what it unpacks (or has unpacked) to, and from how much
    std::uint64_t packed = 0;
};

// One file or folder the import writes.
struct ImportItem {
    std::size_t entry = 0;     // its place among the archive's entries, counting from 0
    std::string archive_name;  // its name in the archive, as stored
    std::string path;          // below the root, "/" between components
    std::optional<std::uint64_t> size;  // files: as the header says
};

// Everything the import will do, worked out from the archive's headers before anything is
// written, so that a dry run shows what the import then does.
struct ImportPlan {
    ImportRequest request;
    std::string archive_file;  // the archive's file name
    std::uint64_t archive_size = 0;
    std::string format;
    std::size_t entries = 0;
    std::optional<Reading> reading;
    std::string name;       // the container's
    std::string source;     // the pair's source folder as set
    std::string container;  // where the container goes: absolute, as the job's link texts name it
    std::vector<ImportItem> folders;     // every folder below the root, each after its parent
    std::vector<ImportItem> files;       // in the archive's order
    std::vector<std::string> left_out;   // entries outside the root, as stored
    std::uint64_t unpacked_size = 0;     // the files', as their headers say
    std::uint64_t size_limit = 0;        // what the archive may unpack to at most
    std::vector<ImportRefusal> refusals;  // every reason found, in the archive's order

    bool refused() const { return !refusals.empty(); }
    // The container as the list names it; meaningful once a reading is chosen.
    ContainerRef container_ref() const;
};

// Reads the archive's headers through `fs` and plans the import into the source folder of the
// pair chosen, with the texts `host` gives; changes nothing and never throws.
ImportPlan plan_import(FileSystem& fs, JobHost& host, const ImportRequest& request);

// The extensions of the archives the import reads (any case): .zip, .7z, .rar, .tar, and
// .tar.gz, .tgz, .tar.bz2, .tbz2, .tar.xz, .txz.
bool is_archive_name(const std::string& file);

// The archive's file name without one of those extensions: the container's name unless
// another is chosen.
std::string default_container_name(const std::string& archive_file);

}  // namespace varnholt
