#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace varnholt {

// A JSON number kept as the text of its token, so that a number too big or too precise for
// any machine type (123456789012345678901234567890, 1e400) is written back with its value.
struct JsonNumber {
    std::string text;
    bool operator==(const JsonNumber&) const = default;
};

struct JsonMember;

// One JSON value. Strings hold UTF-8; objects keep their members in order. Two values are
// equal when they have the same kind and equal contents (numbers: the same token text).
// JSON lets a string escape a lone surrogate ("\udc00"), which no UTF-8 can hold: a string
// keeps it in the surrogate's three-byte form (see utf8::append), so that the writer gives
// it back as the same escape.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    JsonValue();  // null
    JsonValue(std::nullptr_t);
    JsonValue(bool value);
    JsonValue(JsonNumber value);
    JsonValue(std::string value);
    JsonValue(const char* value);  // a string, never a bool
    JsonValue(Array value);
    JsonValue(Object value);

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(value_); }
    const bool* if_bool() const { return std::get_if<bool>(&value_); }
    const JsonNumber* if_number() const { return std::get_if<JsonNumber>(&value_); }
    const std::string* if_string() const { return std::get_if<std::string>(&value_); }
    const Array* if_array() const { return std::get_if<Array>(&value_); }
    const Object* if_object() const { return std::get_if<Object>(&value_); }
    Array* if_array() { return std::get_if<Array>(&value_); }
    Object* if_object() { return std::get_if<Object>(&value_); }

    bool operator==(const JsonValue& other) const;

private:
    std::variant<std::nullptr_t, bool, JsonNumber, std::string, Array, Object> value_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    bool operator==(const JsonMember&) const = default;
};

}  // namespace varnholt
