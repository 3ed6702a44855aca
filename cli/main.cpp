// varnholt-cli: the window's jobs without the window, plus a dry run, verify, repair,
// conflicts, the import of archives, the sets and the routine around a game update. It reads
// the window's settings file and never writes it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "detect_command.h"
#include "exit_status.h"
#include "interrupt.h"
#include "import_command.h"
#include "platform/file_system.h"
#include "platform/system_places.h"
#include "settings/settings_file.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/utf16.h"
#endif

namespace varnholt::cli {

namespace {

// The arguments in UTF-8. On Windows the C runtime gives them in the ANSI code page, which
// cannot hold every folder name; the system's UTF-16 command line can.
std::vector<std::string> arguments(int argc, char** argv) {
#ifdef _WIN32
    // CommandLineToArgvW splits the process's UTF-16 command line and stores the argument count in
    // count; a null result falls back to argv below.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            const std::wstring_view arg(wide[i]);
            // An argument that cannot be converted becomes a fixed placeholder text, so the count
            // and positions of the arguments never shift.
            out.push_back(utf16::to_utf8(std::u16string(arg.begin(), arg.end())).value_or("\xEF\xBF\xBD"));
        }
        // The array came from CommandLineToArgvW and is released with LocalFree once every
        // argument has been copied.
        LocalFree(wide);
        return out;
    }
#endif
    // Used off Windows, or when the wide split failed: the runtime's arguments byte for byte,
    // program name included.
    return std::vector<std::string>(argv, argv + argc);
}

// The first argument that is neither an option nor the value of --config.
std::string first_word(const std::vector<std::string>& args) {
    // Starts at 1 to skip the program name. Example: {varnholt-cli, --config, x.json, lst} skips
    // --config and x.json and returns lst.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--config") {
            // Skips the value as well, so a file name after --config is never taken for the
            // command; --config=FILE is a single word starting with a dash and is skipped as an
            // option.
            ++i;
            continue;
        }
        if (!args[i].empty() && args[i][0] != '-') return args[i];
    }
    // Empty when only options were given; the caller then falls back to the parser's own message.
    return {};
}

// One set of targets shared by the subcommands: activate and deactivate bind the same fields,
// which works because exactly one subcommand is parsed.
struct Choices {
    std::string config = CONFIG_FILE;
    std::vector<std::string> containers;
    bool json = false;
    bool names = false;
    bool all = false;
    bool dry_run = false;
    bool partial = false;
    RepairOptions repair;
    SetRequest set;
};

// Whether the parsed command changes files: only those finish the current file's steps on a
// stop request; the others end at once.
bool changes_files(const CLI::App& app, bool dry_run) {
    // get_subcommands lists only the subcommands that were parsed on the command line.
    for (const CLI::App* command : app.get_subcommands()) {
        const std::string name = command->get_name();
        // These commands change files unless run dry; the shared dry-run flag is passed in by the
        // caller.
        if ((name == "activate" || name == "deactivate" || name == "repair" || name == "park" || name == "unpark") &&
            !dry_run)
            return true;
        // Import keeps its dry-run flag in its own options, so it is counted on the parsed command
        // instead.
        if (name == "import" && command->count("--dry-run") == 0) return true;
        // Of the set verbs only apply changes files; the caller passes the set's own dry-run flag
        // combined with the shared one.
        if (name == "set" && command->got_subcommand("apply") && !dry_run) return true;
    }
    return false;
}

// The `set` commands, filling `request`; each one marks its verb when it is parsed.
CLI::App* add_set_commands(CLI::App& app, SetRequest& request, const std::string& container_help) {
    CLI::App* set = app.add_subcommand("set", "Named sets of containers, switched to in one job");
    // Exactly one verb must follow set.
    set->require_subcommand(1);
    // Builds a callback that stores its verb; it holds request by reference, so request must
    // outlive parsing, as the Choices in run does.
    const auto verb = [&request](SetRequest::Verb v) { return [&request, v] { request.verb = v; }; };
    // Adds a verb with its required NAME positional and its verb callback.
    const auto named = [&](const char* name, const char* help, SetRequest::Verb v) {
        CLI::App* command = set->add_subcommand(name, help);
        command->add_option("NAME", request.name, "The set's name")->required();
        // Runs when this verb's parsing completes, so request.verb ends up naming the one verb
        // given.
        command->parse_complete_callback(verb(v));
        return command;
    };

    CLI::App* save = named("save", "Saves the containers as a set (the active ones when none are named), in their "
                                   "order; replaces a set of the same name", SetRequest::Verb::save);
    save->add_option("CONTAINER", request.containers, container_help);

    // list and import are added directly: list takes no NAME, and import takes FILE and an
    // optional --as instead.
    CLI::App* list = set->add_subcommand("list", "Every set, with the count of its containers; ● marks the one "
                                                 "whose containers are exactly the active ones");
    list->parse_complete_callback(verb(SetRequest::Verb::list));
    CLI::Option* list_json = list->add_flag("--json", request.json, "An array of objects: name, containers, applied");
    // CLI11 rejects --names together with --json.
    list->add_flag("--names", request.names, "Only the names, one a line (for scripts and completion)")->excludes(list_json);

    CLI::App* show = named("show", "The set's containers, each with its state now (active, not active, missing)",
                           SetRequest::Verb::show);
    show->add_flag("--json", request.json, "An object: name, applied, containers (container, state)");

    named("delete", "Deletes the set; no container is changed", SetRequest::Verb::remove);

    CLI::App* rename = named("rename", "Gives the set another name", SetRequest::Verb::rename);
    rename->add_option("NEW", request.new_name, "The new name")->required();

    CLI::App* apply = named("apply",
                            "One job: deactivates the active containers that are not in the set, then activates the "
                            "set's in its order. Refused, changing nothing, when a container of the set is gone",
                            SetRequest::Verb::apply);
    CLI::Option* dry = apply->add_flag("--dry-run", request.dry_run, "Shows what the job would do per file; changes nothing");
    // needs(dry) makes CLI11 reject --json unless --dry-run is given too.
    apply->add_flag("--json", request.json, "With --dry-run: an array of objects: container, path, action, owner")->needs(dry);
    apply->add_flag("--partial", request.partial, "Applies the set without the containers that are gone");

    CLI::App* exported = named("export", "Writes the set to a file to hand round: its containers' names, and the count "
                                         "and total size of each one's files", SetRequest::Verb::export_file);
    exported->add_option("FILE", request.file, "The file to write")->required();

    CLI::App* imported = set->add_subcommand(
        "import", "Saves the set of a file that 'set export' wrote, and names the containers that are missing here or "
                  "whose files differ (exit status 1 then)");
    imported->parse_complete_callback(verb(SetRequest::Verb::import_file));
    imported->add_option("FILE", request.file, "The file to read")->required();
    imported->add_option("--as", request.as, "The name to save it under instead of the file's")->option_text("NAME");
    // Returned so run can test afterwards whether set was parsed.
    return set;
}

int run(int argc, char** argv) {
    // Interrupt handling starts before anything else; the Done guard's destructor calls
    // interrupts_done on every return path, the early exits after parse errors included.
    catch_interrupts();
    const struct Done {
        ~Done() { interrupts_done(); }
    } done;
#ifdef _WIN32
    // The log's icons and the status texts are UTF-8; the console gets its own page back at the end.
    struct ConsolePage {
        // The current page is read when the guard is built, before the switch to UTF-8, and the
        // destructor restores it on every return.
        UINT before = GetConsoleOutputCP();
        ConsolePage() { SetConsoleOutputCP(CP_UTF8); }
        ~ConsolePage() { SetConsoleOutputCP(before); }
    } const console_page;
#endif
    CLI::App app{"Switches DCS mod containers on and off with symbolic links, as the Varnholt window does, "
                 "and checks and repairs them. Reads varnholt.json from the working directory; never writes it.",
                 "varnholt-cli"};
    // Exactly one command is required; a call without one becomes a parse error, handled below.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("varnholt-cli ") + VARNHOLT_VERSION, "Print the version and exit");
    Choices in;
    // The option pointer is kept because its count later tells whether --config was given, which
    // picks the wording of a settings problem.
    CLI::Option* config =
        app.add_option("--config", in.config, "The settings file to read instead of varnholt.json in the working directory")
            ->option_text("FILE");
    const std::string container_help =
        "SavedGames/NAME or \"DCS Root/NAME\" (category and folder name, as 'list' shows them), or NAME alone when only "
        "one pair has a container of that name";

    CLI::App* list = app.add_subcommand("list", "Every container of both pairs in the window's order, with its status");
    CLI::Option* list_json =
        list->add_flag("--json", in.json, "An array of objects: container, category, name, status, active");
    list->add_flag("--names", in.names, "Only the containers, one a line as CATEGORY/NAME (for scripts and completion)")
        ->excludes(list_json);

    CLI::App* activate = app.add_subcommand("activate", "Links the containers' files into the game folders");
    CLI::App* deactivate = app.add_subcommand("deactivate", "Deletes the containers' links and restores the game's files");
    // Both jobs bind the same targets in Choices; only the parsed one fills them.
    for (CLI::App* job : {activate, deactivate}) {
        job->add_option("CONTAINER", in.containers, container_help);
        job->add_flag("--all", in.all, "Every container of both pairs");
        CLI::Option* dry = job->add_flag("--dry-run", in.dry_run, "Shows what the job would do per file; changes nothing");
        job->add_flag("--json", in.json, "With --dry-run: an array of objects: container, path, action, owner")->needs(dry);
    }

    CLI::App* verify = app.add_subcommand("verify", "Checks every file of the containers against the game folders");
    verify->add_option("CONTAINER", in.containers, container_help + "; every container when none is named");
    verify->add_flag("--json", in.json, "An array of objects: container, active, files, linked, problems");

    CLI::App* repair = app.add_subcommand(
        "repair", "Puts the containers' files back as an activation (or, for one not active, a deactivation) leaves them");
    repair->add_option("CONTAINER", in.containers, container_help + "; every container when none is named");
    repair->add_flag("--dry-run", in.dry_run, "Shows what repair would do; changes nothing");
    repair->add_flag("--drop-old-backups", in.repair.drop_old_backups,
                     "Where the game put a new file in front of an old NAME.orig: delete the old backup (for an active "
                     "container the new file then becomes the backup and is linked)");
    repair->add_flag("--take-over", in.repair.take_over,
                     "Where a link to another container's (or any other) file stands: replace it with this container's");

    CLI::App* conflicts = app.add_subcommand(
        "conflicts", "Files that more than one container of the same pair carries, and which of them is linked");
    conflicts->add_flag("--json", in.json, "An array of objects: category, path, containers, linked, active");

    CLI::App* set = add_set_commands(app, in.set, container_help);

    CLI::App* park = app.add_subcommand(
        "park", "Before a game update: deactivates every active container and remembers them as parked");
    park->add_flag("--dry-run", in.dry_run, "Shows what the job would do per file; changes nothing");
    CLI::App* unpark = app.add_subcommand(
        "unpark", "After a game update: activates the parked containers in their old order, names what the update "
                  "changed under them, and verifies them");
    unpark->add_flag("--dry-run", in.dry_run, "Shows what the update changed and what the job would do; changes nothing");
    unpark->add_flag("--partial", in.partial, "Puts back the parked containers that are still there, and forgets the others");

    CLI::App* detect =
        app.add_subcommand("detect", "The game's folders found on this machine, for dst_sg and dst_root, and how");
    detect->footer("Looks below Saved Games, in the registry's entries of the game's installers and in Steam's "
                   "libraries (with the game's Proton prefix off Windows). Reads no settings. Exit status 1 when "
                   "nothing was found.");
    detect->add_flag("--json", in.json, "An array of objects: key, path, found_by, source (and value for the registry)");
    // Import's options are kept apart from Choices and handed to add_import_command to bind.
    ImportOptions import_options;
    CLI::App* import = add_import_command(app, import_options);

    std::vector<std::string> args = arguments(argc, argv);
    // CLI11's vector form of parse takes the arguments in reverse order without the program name,
    // so the program name, last after reversing, is cut off. Example: {varnholt-cli, list, --json}
    // becomes {--json, list}. The empty check keeps rend() - 1 from stepping past an empty vector.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are not errors: app.exit prints them and returns CLI11's
        // status for them.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // No parsed subcommand means the first word was no known command, or no command was given
        // at all.
        if (app.get_subcommands().empty()) {
            // CLI11 would only say that a command is required.
            const std::string unknown = first_word(args);
            // Only a bare word gets the list of commands; without one, the general message below
            // applies.
            if (!unknown.empty()) {
                complain("unknown command \"" + unknown +
                         "\": the commands are list, activate, deactivate, verify, repair, conflicts, detect, import, "
                         "set, park and unpark; see varnholt-cli --help");
                return usage;
            }
        }
        // Trailing line breaks and periods are trimmed so the hint follows exactly one period.
        // Example: "x is missing.\n" becomes "x is missing. See varnholt-cli --help, or COMMAND
        // --help."
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == '.')) what.pop_back();
        complain(what + ". See varnholt-cli --help, or COMMAND --help.");
        return usage;
    }

    // Commands that change no files end the process at once on a stop request, while the others
    // keep finishing the current file's steps. Apply's flag lives in in.set, so it is combined
    // here.
    if (!changes_files(app, in.dry_run || in.set.dry_run)) end_at_once_on_interrupt();

    FileSystem& native = native_file_system();
    // detect runs before the settings are read, so it works where no settings file exists.
    if (detect->parsed()) return detect_command(native, native_system_places(), in.json);
    SettingsRead read = read_settings(native, in.config);
    if (read.problem != SettingsProblem::none) {
        // A count above zero means --config was given, which changes the wording of a missing-file
        // message.
        complain(settings_problem_text(read, in.config, config->count() > 0));
        return usage;
    }
    Session session(native, std::move(read.settings), in.config);
    // A problem with the record is reported, but the command still runs.
    if (const std::optional<JobMessage>& problem = session.record.problem()) complain(problem->text);

    // --names is checked before --json; CLI11 already refuses both together.
    if (list->parsed()) return list_command(session, in.names ? ListForm::names : in.json ? ListForm::json : ListForm::table);
    if (activate->parsed()) return job_command(session, JobMode::link, in.containers, in.all, in.dry_run, in.json);
    if (deactivate->parsed()) return job_command(session, JobMode::unlink, in.containers, in.all, in.dry_run, in.json);
    if (verify->parsed()) return verify_command(session, in.containers, in.json);
    if (repair->parsed()) return repair_command(session, in.containers, in.repair, in.dry_run);
    if (import->parsed()) return import_command(session, *import, import_options);
    if (set->parsed()) return set_command(session, in.set);
    if (park->parsed()) return park_command(session, in.dry_run);
    if (unpark->parsed()) return unpark_command(session, in.dry_run, in.partial);
    // Exactly one command was parsed and every other has been checked above, so the one left is
    // conflicts.
    return conflicts_command(session, in.json);
}

}  // namespace

}  // namespace varnholt::cli

// All the work, exit status included, goes through run, so its guards are undone before main
// returns.
int main(int argc, char** argv) { return varnholt::cli::run(argc, argv); }
