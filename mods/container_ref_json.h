#pragma once

#include <optional>

#include "mods/container_ref.h"
#include "settings/json_value.h"

namespace varnholt {

// A container in the files beside the settings: {"pair": "SavedGames", "name": "NAME"}.
JsonValue::Object container_ref_json(const ContainerRef& c);

// The container an object names. Nothing when it is no such object (`bad` is set then), or
// names a pair this version does not know (counted in `unknown_pairs`).
std::optional<ContainerRef> container_ref_of(const JsonValue& value, bool& bad, int& unknown_pairs);

}  // namespace varnholt
