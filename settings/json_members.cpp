/*
 * Looks up an object's member by key and narrows it to a string, a whole number or an array,
 * answering nullptr or nullopt when the key is absent or the value is of another kind.
 */
#include "settings/json_members.h"

#include <exception>

namespace varnholt {

const JsonValue* member(const JsonValue::Object& object, std::string_view key) {
    // A linear scan in member order; the first member with the key wins.
    for (const JsonMember& m : object)
        if (m.key == key) return &m.value;
    return nullptr;
}

const std::string* text_member(const JsonValue::Object& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    return value ? value->if_string() : nullptr;
}

std::optional<long long> number_member(const JsonValue::Object& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    const JsonNumber* number = value ? value->if_number() : nullptr;
    if (!number) return std::nullopt;
    try {
        std::size_t used = 0;
        const long long n = std::stoll(number->text, &used);
        // stoll stops at the first byte it cannot use, so "12.0" or "1e1" leave bytes unread and
        // give nullopt.
        if (used != number->text.size()) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const JsonValue::Array* array_member(const JsonValue::Object& object, std::string_view key) {
    const JsonValue* value = member(object, key);
    return value ? value->if_array() : nullptr;
}

}  // namespace varnholt
