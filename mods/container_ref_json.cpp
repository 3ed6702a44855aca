/*
 * Writes a container reference as a JSON object of pair label and name, and reads one back. A
 * malformed object and an unknown pair label are kept apart as two outcomes.
 */
#include "mods/container_ref_json.h"

#include "mods/activation_record.h"
#include "settings/json_members.h"

namespace varnholt {

JsonValue::Object container_ref_json(const ContainerRef& c) {
    return {{"pair", std::string(path_pair(c.pair).category)}, {"name", c.name}};
}

std::optional<ContainerRef> container_ref_of(const JsonValue& value, bool& bad, int& unknown_pairs) {
    const JsonValue::Object* o = value.if_object();
    const std::string* pair = o ? text_member(*o, "pair") : nullptr;
    const std::string* name = o ? text_member(*o, "name") : nullptr;
    // `bad` is only ever set and never cleared, so one flag can collect a whole list; an unknown
    // label only counts, so that the caller can skip the entry and read on.
    if (!pair || !name) {
        bad = true;
        return std::nullopt;
    }
    const std::optional<PairId> id = pair_of_label(*pair);
    if (!id) {
        ++unknown_pairs;
        return std::nullopt;
    }
    return ContainerRef{*id, *name};
}

}  // namespace varnholt
