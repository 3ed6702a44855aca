/*
 * Prints each game folder that find_game_folders finds, with the way it was found, either as a
 * JSON array or as padded lines. how_found words the source according to the kind of find. In both
 * forms the status is problem when nothing was found.
 */
#include "detect_command.h"

#include "exit_status.h"
#include "mods/game_folders.h"
#include "output.h"

namespace varnholt::cli {

namespace {

std::string how_found(const FoundFolder& f) {
    const std::string app(DCS_STEAM_APP);
    switch (f.found_by) {
        case FoundBy::known_folder: return "known folder Saved Games: " + f.source;
        case FoundBy::registry: return "registry " + f.source + ", value " + f.value;
        case FoundBy::steam_library: return "Steam library " + f.source + ", app " + app;
        case FoundBy::proton_prefix: return "Proton prefix of app " + app + " in the Steam library " + f.source;
    }
    // Reached only if found_by holds a value outside the listed kinds.
    return {};
}

}  // namespace

int detect_command(FileSystem& fs, SystemPlaces& places, bool json) {
    const std::vector<FoundFolder> found = find_game_folders(fs, places);
    if (json) {
        JsonValue::Array out;
        for (const FoundFolder& f : found) {
            JsonValue::Object entry{{"key", std::string(f.key)},
                                    {"path", f.path},
                                    {"found_by", found_by_name(f.found_by)},
                                    {"source", f.source}};
            // value is set only for finds that have one; how_found uses it for the registry kind.
            if (!f.value.empty()) entry.push_back({"value", f.value});
            out.push_back(std::move(entry));
        }
        print_json(out);
    } else if (found.empty()) {
        print("No folder of DCS found: no DCS or DCS.openbeta below Saved Games, no installation path in the "
              "registry, no Steam library with app " +
              std::string(DCS_STEAM_APP) + ".\n");
    } else {
        for (const FoundFolder& f : found) print(padded(f.key, 10) + f.path + "  (" + how_found(f) + ")\n");
    }
    // An empty JSON array still gives problem, so a script can tell the outcome from the status
    // alone.
    return found.empty() ? problem : all_well;
}

}  // namespace varnholt::cli
