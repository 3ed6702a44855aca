#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/json_value.h"

namespace varnholt {

// The members of an object that the files beside the settings are read by; each answers
// nothing when the object has no such member or it is of another kind.
const JsonValue* member(const JsonValue::Object& object, std::string_view key);
const std::string* text_member(const JsonValue::Object& object, std::string_view key);
// A whole number, written as one ("12", not "12.0" or "1e1"), that fits a long long.
std::optional<long long> number_member(const JsonValue::Object& object, std::string_view key);
const JsonValue::Array* array_member(const JsonValue::Object& object, std::string_view key);

}  // namespace varnholt
