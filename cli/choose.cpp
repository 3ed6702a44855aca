#include <cstdio>

#include "commands.h"
#include "mods/container_choice.h"

namespace varnholt::cli {

void complain(const std::string& message) {
    std::fprintf(stderr, "varnholt-cli: %s\n", message.c_str());
    std::fflush(stderr);
}

std::vector<const Container*> chosen_or_all(const Session& session, const std::vector<std::string>& references,
                                            bool& ok) {
    ok = true;
    std::vector<const Container*> chosen;
    if (references.empty()) {
        for (const Container& c : session.all) chosen.push_back(&c);
        return chosen;
    }
    ContainerChoice choice = choose_containers(session.all, references);
    if (!choice.problem.empty()) {
        complain(choice.problem);
        ok = false;
    }
    return std::move(choice.containers);
}

}  // namespace varnholt::cli
