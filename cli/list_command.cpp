/*
 * Prints every container of the session in its stored order, in one of three forms: bare
 * references one per line, a JSON array of objects, or a padded table of status, category and
 * name.
 */
#include "commands.h"
#include "exit_status.h"
#include "output.h"

namespace varnholt::cli {

namespace {

// Both the JSON status field and the table's first column use this text, chosen by the container's
// shown_active flag.
const char* status_text(bool active) { return active ? "\u25cf AKTIV" : "\u25cb BEREIT"; }

}  // namespace

int list_command(Session& session, ListForm form) {
    if (form == ListForm::names) {
        for (const Container& c : session.all) print(c.reference() + "\n");
        return all_well;
    }
    if (form == ListForm::json) {
        JsonValue::Array rows;
        for (const Container& c : session.all)
            rows.push_back(JsonValue::Object{{"container", c.reference()},
                                             {"category", std::string(c.category())},
                                             {"name", c.name},
                                             {"status", status_text(c.shown_active)},
                                             {"active", c.shown_active}});
        print_json(rows);
        return all_well;
    }
    // The table pads by code points, so the multibyte status symbols still line up: status to 10
    // columns, category to 12.
    for (const Container& c : session.all)
        print(padded(status_text(c.shown_active), 10) + padded(c.category(), 12) + c.name + "\n");
    return all_well;
}

}  // namespace varnholt::cli
