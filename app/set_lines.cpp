/*
 * Builds the German texts that the window logs about sets and game updates: refusals for set
 * names, a quoted name, comma-joined container names, per-file update lines and a row's set
 * membership. Each function works only on its arguments.
 */
#include "set_lines.h"

namespace varnholt {

std::string set_name_refusal(SetNameProblem problem) {
    switch (problem) {
        // An empty text means that the name is accepted.
        case SetNameProblem::none: return {};
        case SetNameProblem::empty: return "Ein Set braucht einen Namen.";
        case SetNameProblem::blank: return "Der Name eines Sets darf nicht nur aus Leerzeichen bestehen.";
        case SetNameProblem::too_long:
            // The limit comes from MOST_SET_NAME_CHARACTERS, so the message follows the constant.
            return "Der Name eines Sets darf höchstens " + std::to_string(MOST_SET_NAME_CHARACTERS) + " Zeichen haben.";
        case SetNameProblem::separator: return "Der Name eines Sets darf weder \"/\" noch \"\\\" enthalten.";
        case SetNameProblem::control: return "Der Name eines Sets darf keine Steuerzeichen enthalten.";
        case SetNameProblem::not_utf8: return "Der Name eines Sets muss UTF-8-Text sein.";
    }
    // Reached only for a value outside the enumerators, and it gives the same empty text as none.
    return {};
}

std::string quoted_set(const std::string& name) { return "\u201e" + name + "\u201c"; }

std::string container_names(const std::vector<ContainerRef>& containers) {
    std::string out;
    // The separator goes before every name but the first: A, B, C gives "A, B, C", and an empty
    // list gives "".
    for (const ContainerRef& c : containers) out += (out.empty() ? "" : ", ") + c.name;
    return out;
}

JobMessages update_lines(const std::vector<ContainerUpdate>& updates, bool pictured) {
    // Without a picture of the game's files there is nothing to compare against, so one warning
    // stands for everything.
    if (!pictured)
        return {{LogLevel::warn, "Was das Spiel-Update geändert hat, lässt sich nicht sagen: das Parken endete, bevor "
                                 "es die Dateien des Spiels ansah."}};
    if (updates.empty())
        return {{LogLevel::info, "Das Spiel-Update hat unter den geparkten Containern keine Datei des Spiels geändert."}};
    JobMessages lines;
    for (const ContainerUpdate& u : updates)
        for (const UpdatedFile& f : u.files) {
            // Any change other than added or replaced reads as removed.
            const char* what = f.change == UpdatedFile::Change::added      ? "neu vom Spiel"
                               : f.change == UpdatedFile::Change::replaced ? "vom Spiel ersetzt"
                                                                           : "vom Spiel entfernt";
            lines.push_back({LogLevel::info, "Spiel-Update bei " + u.container->name + ": " + f.path + " " + what});
        }
    return lines;
}

std::string sets_line(const SetCollection& sets, const std::string& id) {
    std::string names;
    for (const ContainerSet& s : sets.sets)
        for (const ContainerRef& c : s.containers)
            if (row_id(c) == id) {
                names += (names.empty() ? "" : ", ") + s.name;
                // The break counts a set once, even when it holds several containers with this row
                // id.
                break;
            }
    // With no set found, the empty text is returned rather than a bare "Sets: ".
    return names.empty() ? names : "Sets: " + names;
}

}  // namespace varnholt
