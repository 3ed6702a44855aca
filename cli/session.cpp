#include "session.h"

#include <optional>

#include "settings/settings_file.h"

namespace varnholt::cli {

SettingsRead read_settings(FileSystem& fs, const std::string& file, bool named) {
    if (!fs.exists(file))
        return {{}, named ? "no settings file \"" + file + "\": name an existing file with --config FILE"
                          : std::string("no ") + CONFIG_FILE +
                                " in the working directory: run varnholt-cli where the window keeps its settings, "
                                "or name the file with --config FILE"};
    std::string bytes;
    try {
        bytes = fs.read_file(file);
    } catch (const FsError& e) {
        return {{}, std::string("cannot read the settings: ") + e.what()};
    }
    std::optional<SettingsMap> map = parse_settings(bytes);
    if (!map)
        return {{}, "\"" + file + "\" is no settings file (not a JSON object in UTF-8): fix it in the window or "
                                  "name another with --config FILE"};
    return {std::move(*map), {}};
}

}  // namespace varnholt::cli
