/*
 * Keeps members_ in insertion order and index_ mapping each key to its position. The transparent
 * KeyHash and equal_to<> let lookups hash a string_view without building a std::string, and set
 * replaces a value in place or appends a new member.
 */
#include "settings/settings_map.h"

#include <utility>

#include "platform/utf8.h"
#include "settings/json_writer.h"

namespace varnholt {

const JsonValue* SettingsMap::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &members_[it->second].value;
}

std::string SettingsMap::text(std::string_view key) const {
    const JsonValue* value = find(key);
    // Null and an absent key both give the empty text.
    if (value == nullptr || value->is_null()) return {};
    if (const std::string* s = value->if_string()) return utf8::replace_surrogates(*s);
    return json_compact(*value);
}

void SettingsMap::set(std::string_view key, JsonValue value) {
    const auto it = index_.find(key);
    if (it != index_.end()) {
        members_[it->second].value = std::move(value);
        return;
    }
    // The index records the position the member is about to take, which is members_.size() before
    // the push.
    index_.emplace(std::string(key), members_.size());
    members_.push_back({std::string(key), std::move(value)});
}

void SettingsMap::set_text(std::string_view key, std::string text) { set(key, JsonValue(std::move(text))); }

}  // namespace varnholt
