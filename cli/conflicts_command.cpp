#include <algorithm>

#include "commands.h"
#include "exit_status.h"
#include "mods/conflicts.h"
#include "output.h"

namespace varnholt::cli {

int conflicts_command(Session& session, bool json) {
    const std::vector<Conflict> conflicts = find_conflicts(session.fs, session.all);
    if (json) {
        JsonValue::Array out;
        for (const Conflict& c : conflicts) {
            JsonValue::Array carriers;
            JsonValue::Array active;
            for (const Container* carrier : c.carriers) {
                carriers.push_back(carrier->reference());
                if (carrier->shown_active) active.push_back(carrier->reference());
            }
            out.push_back(JsonValue::Object{{"category", std::string(path_pair(c.pair).category)},
                                            {"path", c.path},
                                            {"containers", std::move(carriers)},
                                            {"linked", c.linked ? JsonValue(c.linked->reference()) : JsonValue()},
                                            {"active", std::move(active)}});
        }
        print_json(out);
        return all_well;
    }
    for (const Conflict& c : conflicts) {
        print(std::string(path_pair(c.pair).category) + ": " + c.path + "\n");
        for (const Container* carrier : c.carriers) {
            std::string line = "  " + carrier->name;
            if (carrier->shown_active) line += " (active)";
            if (carrier == c.linked) line += " <- linked";
            print(line + "\n");
        }
        if (c.linked && std::find(c.carriers.begin(), c.carriers.end(), c.linked) == c.carriers.end())
            print("  linked: " + c.linked->reference() + "\n");
    }
    if (conflicts.empty()) print("No conflicts.\n");
    return all_well;
}

}  // namespace varnholt::cli
