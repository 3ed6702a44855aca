#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mods/import_plan.h"
#include "mods/link_job.h"
#include "platform/file_system.h"

namespace varnholt {

// How an import ended, for a front end to put into its own status.
struct ImportOutcome {
    enum class Status {
        imported,  // the container is there with every file
        refused,   // the plan or the data refused the archive; nothing was made
        failed,    // a file-system or archive failure stopped it; nothing was made
        stopped,   // the host asked it to stop; nothing was made
    } status = Status::refused;
    int files_written = 0;  // into the container (or the temporary folder, when it is not there)
    std::uint64_t bytes_written = 0;
    int refusals = 0;
    int failures = 0;
};

// Carries out a plan of plan_import through `fs`, reporting to `host`: a start line, the
// reading, one line per refusal or failure, the progress over the files, and the container
// made. The files go into a temporary folder of the source folder (see import_temp.h), which
// is flushed to the disk and renamed to the container only once every file is out; on any
// other way out it is deleted again, so that no half container is left and no container is
// ever overwritten. The archive is read through `fs` once more, its sizes checked against the
// limits as the bytes come. Never throws.
ImportOutcome unpack_archive(FileSystem& fs, JobHost& host, const ImportPlan& plan);

// The import as a job of its own: unpack_archive, then "Vorgang abgeschlossen.".
ImportOutcome run_import(FileSystem& fs, JobHost& host, const ImportPlan& plan);

// Plans and unpacks each archive in turn, as the archive alone tells (its root, its pair, its
// name), in one job that ends with "Vorgang abgeschlossen."; a stop asked for between two
// archives ends it there. For the window, which offers no choices.
std::vector<ImportOutcome> run_imports(FileSystem& fs, JobHost& host, const std::vector<std::string>& archives);

}  // namespace varnholt
