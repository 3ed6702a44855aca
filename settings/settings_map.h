#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "settings/json_value.h"

namespace varnholt {

// The settings map: text keys to JSON values, in insertion order, each key once.
class SettingsMap {
public:
    using const_iterator = JsonValue::Object::const_iterator;

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    const_iterator begin() const { return members_.begin(); }
    const_iterator end() const { return members_.end(); }
    const JsonValue::Object& members() const { return members_; }

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The key's value, or nullptr when the key is absent.
    const JsonValue* find(std::string_view key) const;

    // The path text shown in an entry: a JSON string as is, but with U+FFFD for each lone
    // surrogate (see JsonValue), so that it is always valid UTF-8; null or an absent key gives "";
    // any other value its compact JSON text (42, true, ["a"]).
    std::string text(std::string_view key) const;

    // Gives the key this value, in its place when present, appended at the end otherwise.
    void set(std::string_view key, JsonValue value);
    // Gives the key this JSON string.
    void set_text(std::string_view key, std::string text);

    // Equal keys in the same order with equal values.
    bool operator==(const SettingsMap& other) const { return members_ == other.members_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    JsonValue::Object members_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;  // key -> position
};

}  // namespace varnholt
