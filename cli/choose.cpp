/*
 * Turns the container references given on the command line into containers, or takes all of the
 * session's containers when none is given. A bad reference is reported as one line on standard
 * error. chosen_or_all asks choose_containers for the choice, problem_text words any problem, and
 * complain writes it after the program's prefix.
 */
#include <cstdio>

#include "commands.h"
#include "mods/container_choice.h"

namespace varnholt::cli {

void complain(const std::string& message) {
    std::fprintf(stderr, "varnholt-cli: %s\n", message.c_str());
    std::fflush(stderr);
}

namespace {

std::string problem_text(const ContainerChoice& choice) {
    switch (choice.problem) {
        case ContainerChoice::Problem::none: break;
        case ContainerChoice::Problem::unknown:
            return "no container \"" + choice.reference +
                   "\": name one as 'varnholt-cli list' shows it, e.g. \"SavedGames/NAME\"";
        case ContainerChoice::Problem::ambiguous:
            // An ambiguous choice is taken to hold at least two candidates, since the first two
            // are read without a check.
            return "\"" + choice.reference + "\" is in both pairs: name it \"" + choice.candidates[0]->reference() +
                   "\" or \"" + choice.candidates[1]->reference() + "\"";
    }
    // A choice without a problem gives an empty text, but chosen_or_all does not ask for one then.
    return {};
}

}  // namespace

std::vector<const Container*> chosen_or_all(const Session& session, const std::vector<std::string>& references,
                                            bool& ok) {
    ok = true;
    std::vector<const Container*> chosen;
    if (references.empty()) {
        for (const Container& c : session.all) chosen.push_back(&c);
        return chosen;
    }
    ContainerChoice choice = choose_containers(session.all, references);
    if (choice.problem != ContainerChoice::Problem::none) {
        complain(problem_text(choice));
        ok = false;
    }
    // The containers that did resolve are returned even on a problem, so callers must check ok
    // before using them.
    return std::move(choice.containers);
}

}  // namespace varnholt::cli
