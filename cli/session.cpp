#include "session.h"

#include "settings/settings_file.h"

namespace varnholt::cli {

std::string settings_problem_text(const SettingsRead& read, const std::string& file, bool named) {
    const std::string quoted = "\"" + file + "\"";
    switch (read.problem) {
        case SettingsProblem::none: return {};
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
    return {};
}

}  // namespace varnholt::cli
