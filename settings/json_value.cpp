/*
 * Builds a JsonValue of each kind by storing its argument in the variant, moving strings, numbers,
 * arrays and objects in.
 */
#include "settings/json_value.h"

#include <utility>

namespace varnholt {

JsonValue::JsonValue() : value_(nullptr) {}
JsonValue::JsonValue(std::nullptr_t) : value_(nullptr) {}
JsonValue::JsonValue(bool value) : value_(value) {}
JsonValue::JsonValue(JsonNumber value) : value_(std::move(value)) {}
JsonValue::JsonValue(std::string value) : value_(std::move(value)) {}
JsonValue::JsonValue(const char* value) : value_(std::string(value)) {}
JsonValue::JsonValue(Array value) : value_(std::move(value)) {}
JsonValue::JsonValue(Object value) : value_(std::move(value)) {}

// Variant equality needs the same alternative and equal contents, so the numbers 1 and 1.0 differ,
// their texts not matching.
bool JsonValue::operator==(const JsonValue& other) const { return value_ == other.value_; }

}  // namespace varnholt
