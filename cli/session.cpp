/*
 * Builds the command's session: the settings with relative folder texts anchored to the settings
 * file's folder, a host over them, the record kept beside the settings file, and the containers
 * listed from the folders and matched against that record. It also words each way a settings file
 * can fail to be read.
 */
#include "session.h"

#include "commands.h"
#include "platform/this_process.h"
#include "platform/win_path.h"
#include "settings/settings_file.h"

namespace varnholt::cli {

namespace {

// The folder texts as the window reads them: a relative one counts from the folder of the
// settings file, as the window's count from the folder it runs in, where it keeps its file.
SettingsMap anchored(SettingsMap settings, const std::string& settings_file) {
    // Splits off the file name. Example: "cfg/varnholt.json" leaves folder "cfg/", and a key text
    // "Mods" becomes "cfg/" joined with "Mods".
    const std::string_view name = winpath::last_component(settings_file);
    const std::string folder = settings_file.substr(0, settings_file.size() - name.size());
    // A bare file name leaves every text as it is, relative to the working directory.
    if (folder.empty()) return settings;
    for (const std::string_view key : PATH_KEYS) {
        const std::string text = settings.text(key);
        // Empty and absolute texts are kept unchanged.
        if (!text.empty() && !winpath::is_absolute(text)) settings.set_text(key, winpath::join(folder, text));
    }
    return settings;
}

}  // namespace

Session::Session(FileSystem& native, SettingsMap read, const std::string& settings_file)
    : fs(native),
      settings(anchored(std::move(read), settings_file)),
      host(settings, fs),
      record(fs, record_path_for(settings_file), PROGRAM_NAME, static_cast<long>(this_process_id()), local_time_now) {
    // The containers are listed from the anchored folder texts, and record.guess then matches them
    // against the record.
    all = list_containers(fs, path_texts_of(settings));
    record.guess(all);
}

std::string settings_problem_text(const SettingsRead& read, const std::string& file, bool named) {
    const std::string quoted = "\"" + file + "\"";
    switch (read.problem) {
        case SettingsProblem::none: return {};
        // The wording depends on whether the file was named with --config or was the default in
        // the working directory.
        case SettingsProblem::missing:
            return named ? "no settings file " + quoted + ": name an existing file with --config FILE"
                         : std::string("no ") + CONFIG_FILE +
                               " in the working directory: run varnholt-cli where the window keeps its settings, "
                               "or name the file with --config FILE";
        case SettingsProblem::not_regular:
            return quoted + " is no settings file (a folder, FIFO or device, not a regular file): name the file with "
                            "--config FILE";
        case SettingsProblem::too_large:
            return quoted + " is no settings file (larger than 1 MB): name another with --config FILE";
        case SettingsProblem::unreadable: return "cannot read the settings: " + read.detail;
        case SettingsProblem::not_json:
            return quoted + " is no settings file (not a JSON object in UTF-8): fix it in the window or name another "
                            "with --config FILE";
    }
    // Reached only by a problem value not listed above; it gives an empty text.
    return {};
}

}  // namespace varnholt::cli
