/*
 * Unpacks a planned archive import into a new temporary folder in the plan's source folder, then
 * renames that folder to the container's path, so the container appears only once complete.
 * unpack_archive logs the plan and either reports the plan's refusals or runs Unpacking. Unpacking
 * clears leftovers of abandoned imports, creates the folder and the plan's subfolders, streams
 * each planned file out of the archive under size checks, and publishes. Any outcome other than
 * imported removes the temporary folder. run_imports plans each archive itself and honours a stop
 * request between archives.
 */
#include "mods/import_job.h"

#include <algorithm>
#include <vector>

#include "mods/import_temp.h"
#include "mods/import_words.h"
#include "platform/archive_reader.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

using Status = ImportOutcome::Status;

// Plan paths use "/" between components, while winpath::join takes Windows separators: "a/b.txt"
// becomes "a\b.txt".
std::string native_relative(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class Unpacking {
public:
    Unpacking(FileSystem& fs, JobHost& host, const ImportPlan& plan, ImportOutcome& out)
        : fs_(fs), host_(host), plan_(plan), out_(out) {}

    void run() {
        for (const std::string& left : remove_abandoned_imports(fs_, plan_.source))
            host_.log("Reste eines abgebrochenen Imports entfernt: " + left, LogLevel::info);
        // At least 1, so a plan without files still gives a usable progress range.
        host_.set_progress_maximum(std::max<int>(1, static_cast<int>(plan_.files.size())));
        folder_ = winpath::join(plan_.source, new_import_folder_name());
        try {
            // On failure here nothing exists yet to remove, and status failed skips the clean-up
            // at the end.
            fs_.create_folder(folder_);
        } catch (const FsError& e) {
            return fail(e.what());
        }
        try {
            for (const ImportItem& f : plan_.folders) fs_.create_folder(at(f.path));
            if (write_files()) publish();
        } catch (const FsError& e) {
            fail(e.what());
        } catch (const ArchiveError& e) {
            fail(e.what());
        }
        // Failed, refused and stopped runs all end here, so no half-written folder is left behind.
        if (out_.status != Status::imported) remove_folder();
    }

private:
    std::string at(const std::string& path) const { return winpath::join(folder_, native_relative(path)); }

    void fail(const std::string& why) {
        out_.status = Status::failed;
        ++out_.failures;
        const JobMessage line = error_line(plan_.name, why);
        host_.log(line.text, line.level);
    }

    void refuse(ImportRefusal refusal) {
        out_.status = Status::refused;
        ++out_.refusals;
        const JobMessage line = refusal_line(refusal);
        host_.log(line.text, line.level);
    }

    // True when every file is out.
    bool write_files() {
        ArchiveReader reader(fs_, plan_.request.archive);
        ArchiveEntry entry;
        // index counts the archive entries read so far, and entries the plan skips are read past.
        // With items at entries 0 and 3, the first item reads entry 0 (index 1) and the second
        // reads entries 1, 2 and 3 (index 4), leaving entry 3 current. The plan's files must come
        // in rising entry order.
        std::size_t index = 0;
        for (const ImportItem& item : plan_.files) {
            while (index <= item.entry) {
                // The archive ending before a planned entry, or a different name at that place,
                // means it no longer matches the plan read earlier.
                if (!reader.next(entry)) return changed();
                ++index;
            }
            if (entry.name != item.archive_name) return changed();
            // The stop request is checked only between files, so files_written counts whole files
            // only.
            if (host_.stop_requested()) {
                out_.status = Status::stopped;
                host_.log("Import abgebrochen nach " + std::to_string(out_.files_written) + " von " +
                              std::to_string(plan_.files.size()) + " Dateien; es wurde nichts angelegt.",
                          LogLevel::warn);
                return false;
            }
            if (!write_file(reader, item)) return false;
            ++out_.files_written;
            host_.set_progress_value(out_.files_written);
        }
        return true;
    }

    bool changed() {
        fail("Das Archiv hat sich seit dem Lesen seiner Einträge geändert");
        return false;
    }

    // Checks what comes against the header and the limit before each piece goes to the disk.
    bool write_file(ArchiveReader& reader, const ImportItem& item) {
        const std::unique_ptr<FileWriter> file = fs_.create_new_file(at(item.path));
        std::uint64_t produced = 0;
        for (;;) {
            const std::size_t n = reader.read(buffer_.data(), buffer_.size());
            if (n == 0) break;
            produced += n;
            out_.bytes_written += n;
            // Both checks come before the write, so no piece beyond the header's size or the
            // overall limit reaches the disk; bytes_written spans every file of the import, which
            // makes the limit a total.
            if (item.size && produced > *item.size) {
                refuse({ImportRefusalKind::oversized_entry, item.archive_name, {}, {}, {}, {}});
                return false;
            }
            if (out_.bytes_written > plan_.size_limit) {
                refuse({ImportRefusalKind::bomb, plan_.archive_file, {}, {}, {}, {}, out_.bytes_written,
                        plan_.archive_size});
                return false;
            }
            file->write({buffer_.data(), n});
        }
        // The file is finished only after its entry was read to the end without a refusal.
        file->finish();
        return true;
    }

    void publish() {
        // Flushing before the rename means the files are on disk once the container's name
        // appears.
        fs_.flush_tree(folder_);
        try {
            fs_.rename_no_replace(folder_, plan_.container);
        } catch (const FsError&) {
            // Made meanwhile by someone else: never replaced.
            if (!fs_.present(plan_.container)) throw;
            const std::string taken = std::string(path_pair(plan_.reading->pair).category) + "/" + plan_.name;
            return refuse({ImportRefusalKind::name_taken, taken, {}, {}, {}, {}});
        }
        out_.status = Status::imported;
        host_.log("Importiert: " + std::string(path_pair(plan_.reading->pair).category) + "/" + plan_.name + ", " +
                      std::to_string(out_.files_written) + " Dateien, " + size_words(out_.bytes_written),
                  LogLevel::success);
    }

    void remove_folder() {
        try {
            remove_import_tree(fs_, folder_);
        } catch (const FsError& e) {
            // A failed clean-up is only warned about; the outcome already set stays as it is.
            host_.log("Den temporären Ordner " + folder_ + " konnte Varnholt nicht entfernen: " + e.what(),
                      LogLevel::warn);
        }
    }

    FileSystem& fs_;
    JobHost& host_;
    const ImportPlan& plan_;
    ImportOutcome& out_;
    std::string folder_;
    std::vector<char> buffer_ = std::vector<char>(256 * 1024);
};

}  // namespace

ImportOutcome unpack_archive(FileSystem& fs, JobHost& host, const ImportPlan& plan) {
    ImportOutcome out;
    host.log(import_start_words(plan), LogLevel::info);
    if (plan.reading) host.log(reading_words(plan), LogLevel::info);
    // The note on what the import leaves out is logged only for a plan that will be unpacked.
    if (const std::string left = left_out_words(plan); !left.empty() && !plan.refused()) host.log(left, LogLevel::info);
    if (plan.refused()) {
        for (const ImportRefusal& r : plan.refusals) {
            const JobMessage line = refusal_line(r);
            host.log(line.text, line.level);
        }
        // Only the plan's refusals are counted and logged; nothing is created.
        out.refusals = static_cast<int>(plan.refusals.size());
        host.log("Import abgelehnt: es wurde nichts geschrieben.", LogLevel::warn);
    } else {
        Unpacking(fs, host, plan, out).run();
    }
    return out;
}

ImportOutcome run_import(FileSystem& fs, JobHost& host, const ImportPlan& plan) {
    const ImportOutcome out = unpack_archive(fs, host, plan);
    host.log("Vorgang abgeschlossen.", LogLevel::success);
    return out;
}

std::vector<ImportOutcome> run_imports(FileSystem& fs, JobHost& host, const std::vector<std::string>& archives) {
    std::vector<ImportOutcome> outcomes;
    for (const std::string& archive : archives) {
        // The first archive always runs; later ones are skipped once a stop is requested.
        if (!outcomes.empty() && host.stop_requested()) break;
        // Each archive is planned with only its path given, then unpacked right away.
        outcomes.push_back(unpack_archive(fs, host, plan_import(fs, host, {archive, {}, {}, {}})));
    }
    host.log("Vorgang abgeschlossen.", LogLevel::success);
    return outcomes;
}

}  // namespace varnholt
