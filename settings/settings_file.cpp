#include "settings/settings_file.h"

#include <exception>
#include <utility>

#include "settings/json_reader.h"
#include "settings/json_writer.h"

namespace varnholt {

SettingsMap default_settings() {
    SettingsMap map;
    for (const std::string_view key : PATH_KEYS) map.set_text(key, {});
    return map;
}

std::optional<SettingsMap> parse_settings(std::string_view bytes) {
    std::optional<JsonValue> document = parse_json(bytes);
    if (!document) return std::nullopt;
    JsonValue::Object* members = document->if_object();
    if (members == nullptr) return std::nullopt;
    SettingsMap map = default_settings();
    for (JsonMember& member : *members) map.set(member.key, std::move(member.value));
    return map;
}

std::string serialise_settings(const SettingsMap& map) {
    std::string out;
    append_json_indented(out, map.members(), 0);
    return out;
}

SettingsMap load_config(FileSystem& fs, const std::string& file) {
    try {
        if (!fs.exists(file)) return default_settings();
        if (std::optional<SettingsMap> map = parse_settings(fs.read_file(file))) return std::move(*map);
    } catch (const std::exception&) {
        // Unreadable (or too big to hold): the defaults, like any other unusable file.
    }
    return default_settings();
}

void write_config(FileSystem& fs, const SettingsMap& map, const std::string& file) {
    fs.write_file(file, serialise_settings(map));
}

}  // namespace varnholt
