/*
 * Lists each path that several containers carry, by pair category, as text or as JSON. For each
 * conflict, stack_of keeps the carriers the activation record holds as active and orders them by
 * their place in it. The text form gives each active carrier its place in that order and marks the
 * linked one. The command returns all_well whether or not it finds conflicts.
 */
#include <algorithm>

#include "commands.h"
#include "exit_status.h"
#include "mods/conflicts.h"
#include "output.h"

namespace varnholt::cli {

namespace {

// The active carriers in the order they were activated, the one on top last: by the record
// where it knows them, else in the list's order.
std::vector<const Container*> stack_of(const Conflict& c, const ActivationRecord& record) {
    // place_of is dereferenced without a check below, so holds_active is taken to mean that a
    // place exists. stable_sort keeps the carriers' own order for equal places.
    std::vector<const Container*> active;
    for (const Container* carrier : c.carriers)
        if (record.holds_active(*carrier)) active.push_back(carrier);
    std::stable_sort(active.begin(), active.end(), [&record](const Container* a, const Container* b) {
        return *record.place_of(*a) < *record.place_of(*b);
    });
    return active;
}

}  // namespace

int conflicts_command(Session& session, bool json) {
    const std::vector<Conflict> conflicts = find_conflicts(session.fs, session.all);
    const ActivationRecord& record = session.record.record();
    if (json) {
        JsonValue::Array out;
        for (const Conflict& c : conflicts) {
            JsonValue::Array carriers;
            JsonValue::Array active;
            for (const Container* carrier : c.carriers) carriers.push_back(carrier->reference());
            for (const Container* carrier : stack_of(c, record)) active.push_back(carrier->reference());
            // linked is null when no container's link sits at the path, and the JSON then shows
            // null.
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
        const std::vector<const Container*> stack = stack_of(c, record);
        for (const Container* carrier : c.carriers) {
            std::string line = "  " + carrier->name;
            // For example, a carrier at index 1 of a three-long stack prints "(active, 2 of 3 in
            // activation order)", and a lone active carrier prints just "(active)".
            const auto place = std::find(stack.begin(), stack.end(), carrier);
            // The one activated last owns the file; taking it out gives the file to the one below.
            if (place != stack.end())
                line += stack.size() == 1 ? std::string(" (active)")
                                          : " (active, " + std::to_string(place - stack.begin() + 1) + " of " +
                                                std::to_string(stack.size()) + " in activation order)";
            if (carrier == c.linked) line += " <- linked";
            print(line + "\n");
        }
        // The linked container need not be among the carriers, and in that case it gets a line of
        // its own below them.
        if (c.linked && std::find(c.carriers.begin(), c.carriers.end(), c.linked) == c.carriers.end())
            print("  linked: " + c.linked->reference() + "\n");
    }
    if (conflicts.empty()) print("No conflicts.\n");
    return all_well;
}

}  // namespace varnholt::cli
