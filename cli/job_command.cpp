#include <map>

#include "commands.h"
#include "exit_status.h"
#include "interrupt.h"
#include "mods/job_plan.h"
#include "output.h"

namespace varnholt::cli {

namespace {

void print_plan(const std::vector<PlanStep>& steps, bool json) {
    if (json) {
        JsonValue::Array out;
        for (const PlanStep& s : steps) {
            JsonValue::Object step{{"container", s.container->reference()}, {"path", s.path}, {"action", action_name(s.action)}};
            if (s.action == PlanAction::replace_link) step.push_back({"owner", s.owner ? JsonValue(s.owner->reference()) : JsonValue()});
            out.push_back(std::move(step));
        }
        print_json(out);
        return;
    }
    const Container* heading = nullptr;
    std::map<PlanAction, int> counts;
    for (const PlanStep& s : steps) {
        if (s.container != heading) {
            heading = s.container;
            print(heading->reference() + ":\n");
        }
        std::string line = "  " + padded(action_name(s.action), 20) + s.path;
        if (s.action == PlanAction::replace_link)
            line += s.owner ? " (owner " + s.owner->reference() + ")" : std::string(" (not one of ours)");
        print(line + "\n");
        ++counts[s.action];
    }
    std::string summary;
    for (const PlanAction action : PLAN_ACTIONS) {
        if (counts[action] == 0) continue;
        if (!summary.empty()) summary += ", ";
        summary += std::string(action_name(action)) + " " + std::to_string(counts[action]);
    }
    print(summary.empty() ? "Nothing to do.\n" : summary + "\n");
}

}  // namespace

int job_command(Session& session, JobMode mode, const std::vector<std::string>& references, bool all, bool dry_run,
                bool json) {
    if (all == !references.empty()) {
        complain(all ? "name containers or --all, not both" : "name at least one container, or --all for every one");
        return usage;
    }
    bool ok = true;
    const std::vector<const Container*> chosen = chosen_or_all(session, references, ok);
    if (!ok) return usage;

    if (dry_run) {
        print_plan(plan_job(session.fs, session.all, chosen, mode), json);
        return all_well;
    }
    catch_interrupt();
    std::vector<ContainerRef> containers;
    for (const Container* c : chosen) containers.push_back(c->ref());
    run_job(session.fs, session.host, containers, mode);
    session.host.bar().finish();
    if (session.fs.refused()) {
        complain(LINK_PRIVILEGE_MESSAGE);
        return problem;
    }
    if (session.host.stop_requested()) return interrupted;
    return session.host.error_lines() > 0 ? problem : all_well;
}

}  // namespace varnholt::cli
