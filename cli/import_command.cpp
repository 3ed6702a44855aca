/*
 * Registers the import subcommand and carries it out. plan_import settles the archive's root, pair
 * and name, and then either --dry-run prints the plan or run_import writes it. With --activate, a
 * link job for the new container follows. Refusals the user can answer with an option give usage,
 * and all others give problem. The game folder lock is taken only with --activate, before any file
 * is written, and it is held in a local until the function returns, past the link job.
 */
#include "import_command.h"

#include "commands.h"
#include "exit_status.h"
#include "interrupt.h"
#include "mods/import_job.h"
#include "mods/import_plan.h"
#include "mods/import_words.h"
#include "mods/job_lock.h"
#include "output.h"

namespace varnholt::cli {

namespace {

// Refusals the user answers on the command line, like an unknown container.
bool needs_a_choice(ImportRefusalKind kind) {
    return kind == ImportRefusalKind::ambiguous || kind == ImportRefusalKind::no_root ||
           kind == ImportRefusalKind::root_missing || kind == ImportRefusalKind::bad_name;
}

int refused_status(const ImportPlan& plan) {
    // This is called for refused plans only. One refusal outside the answerable set is enough to
    // make the status problem.
    for (const ImportRefusal& r : plan.refusals)
        if (!needs_a_choice(r.kind)) return problem;
    return usage;
}

// For example, count(1, "entry", "entries") gives "1 entry" and count(3, ...) gives "3 entries";
// zero takes the plural.
std::string count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string bytes(std::uint64_t n) { return count(n, "byte", "bytes"); }

void print_plan(const ImportPlan& plan) {
    print("archive    " + plan.archive_file + " (" + (plan.format.empty() ? std::string("unknown format") : plan.format) +
          ", " + count(plan.entries, "entry", "entries") + ", " + bytes(plan.archive_size) + ")\n");
    // Without a reading no root or pair was settled, so only the archive line and the refusals are
    // printed.
    if (plan.reading) {
        print("root       " + root_words(plan.reading->root) + "\n");
        print("pair       " + std::string(path_pair(plan.reading->pair).category) + "\n");
        print("container  " + std::string(path_pair(plan.reading->pair).category) + "/" + plan.name + "\n");
        for (const ImportItem& f : plan.folders) print("  " + padded("create-folder", 20) + f.path + "\n");
        for (const ImportItem& f : plan.files)
            print("  " + padded("write", 20) + f.path + (f.size ? " (" + bytes(*f.size) + ")" : "") + "\n");
        for (const std::string& left : plan.left_out) print("  " + padded("leave-out", 20) + left + "\n");
    }
    for (const ImportRefusal& r : plan.refusals) print("  " + padded("refused", 20) + refusal_line(r).text + "\n");
    if (plan.refused()) {
        print(count(plan.refusals.size(), "refusal", "refusals") + "; nothing would be written.\n");
        return;
    }
    std::uint64_t written = 0;
    // Files whose size is unknown add nothing, so the total counts only the known sizes.
    for (const ImportItem& f : plan.files) written += f.size.value_or(0);
    print(count(plan.files.size(), "file", "files") + " (" + bytes(written) + "), " +
          count(plan.folders.size(), "folder", "folders") + ", " + std::to_string(plan.left_out.size()) + " left out.\n");
}

}  // namespace

CLI::App* add_import_command(CLI::App& app, ImportOptions& in) {
    CLI::App* import = app.add_subcommand(
        "import", "Makes a new container from a mod's archive (zip, 7z, rar, tar): finds the folder of the archive that "
                  "mirrors a game folder, and the pair, and unpacks it into that pair's source folder");
    import->add_option("ARCHIVE", in.archive, "The archive")->required();
    import->add_option("--name", in.name, "The container's name instead of the archive's file name without its extension")
        ->option_text("NAME");
    import->add_option("--pair", in.pair, "The pair instead of the one the archive's folders fit best")
        ->check(CLI::IsMember({"SavedGames", "DCS Root"}))
        ->option_text("SavedGames|\"DCS Root\"");
    import->add_option("--root", in.root,
                       "The folder of the archive that becomes the container, as --dry-run shows it (\".\" for the "
                       "archive's top), where two folders fit equally well or none does")
        ->option_text("PATH-IN-ARCHIVE");
    import->add_flag("--dry-run", in.dry_run, "Shows the root, the pair, the name and every file it would write; changes nothing");
    import->add_flag("--activate", in.activate, "Activates the new container right after");
    return import;
}

int import_command(Session& session, const CLI::App& command, const ImportOptions& in) {
    if (!session.fs.exists(in.archive)) {
        complain("no archive \"" + in.archive + "\": name an existing .zip, .7z, .rar or .tar file");
        return usage;
    }
    ImportRequest request{in.archive, {}, {}, {}};
    // count rather than emptiness is checked, so a --name or --root given explicitly as empty
    // still reaches the plan.
    if (command.count("--name") > 0) request.name = in.name;
    // CLI11 has already checked --pair against the two names, so any value other than SavedGames
    // means DCS Root.
    if (!in.pair.empty()) request.pair = in.pair == "SavedGames" ? PairId::saved_games : PairId::dcs_root;
    if (command.count("--root") > 0) request.root = name_components(in.root);

    const ImportPlan plan = plan_import(session.fs, session.host, request);
    if (in.dry_run) {
        print_plan(plan);
        // A dry run reports the same status a real import's plan refusal would, after printing.
        return plan.refused() ? refused_status(plan) : all_well;
    }
    // With --activate, the new container's game folder is held from before the first file is
    // written until its links are in.
    std::optional<JobLock> lock;
    // Without a reading there is no destination to lock, so the lock is skipped and run_import
    // decides the outcome.
    if (in.activate && plan.reading) {
        // The destination comes from the pair texts through the host, because the container does
        // not exist yet.
        JobLock taken = lock_job_folders(session.fs, {session.host.read_pair(plan.reading->pair).destination},
                                         record_folder(session.fs, session.record.path()), PROGRAM_NAME);
        if (taken.refusal) {
            complain(taken.refusal->text);
            return problem;
        }
        session.record.reload();  // read again, now that no other job can write it
        lock = std::move(taken);
    }
    const ImportOutcome outcome = run_import(session.fs, session.host, plan);
    // The bar is closed before any message or status, so nothing prints into its line.
    session.host.bar().finish();
    switch (outcome.status) {
        // A refusal met only while running, when the plan itself was clean, counts as a problem
        // rather than usage.
        case ImportOutcome::Status::refused: return plan.refused() ? refused_status(plan) : problem;
        case ImportOutcome::Status::failed: return problem;
        case ImportOutcome::Status::stopped: return interrupt_status();
        case ImportOutcome::Status::imported: break;
    }
    if (!in.activate) return all_well;
    JobControl control;
    control.journal = &session.record;
    // The job covers just the new container in link mode, with the activation record as its
    // journal.
    const JobOutcome activated =
        run_job(session.fs, session.host, requests_of({plan.container_ref()}, JobMode::link), control);
    session.host.bar().finish();
    // The privilege check comes before the stop check, because a refused link also makes the host
    // request a stop.
    if (session.fs.refused()) {
        complain(LINK_PRIVILEGE_MESSAGE);
        return problem;
    }
    if (activated.stopped) return interrupt_status();
    return activated.complete() ? all_well : problem;
}

}  // namespace varnholt::cli
