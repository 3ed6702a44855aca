#include "commands.h"
#include "exit_status.h"
#include "interrupt.h"
#include "mods/verify.h"
#include "finding_text.h"
#include "output.h"

namespace varnholt::cli {

namespace {

std::string step_line(const RepairStep& s) {
    std::string line = "  " + padded(repair_action_name(s.action), 24) + s.finding.path;
    if (s.action == RepairAction::leave) {
        line += " (" + finding_text(s.finding) + "; " + s.option + " would mend it)";
    } else if (s.action == RepairAction::replace_link && s.finding.owner) {
        line += " (owner " + s.finding.owner->reference() + ")";
    }
    return line + "\n";
}

}  // namespace

int repair_command(Session& session, const std::vector<std::string>& references, const RepairOptions& options,
                   bool dry_run) {
    bool ok = true;
    const std::vector<const Container*> chosen = chosen_or_all(session, references, ok);
    if (!ok) return usage;

    // Every step is decided before the first is made, so that the dry run shows exactly these.
    std::vector<std::vector<RepairStep>> plans;
    for (const Container* c : chosen) plans.push_back(plan_repair(verify_container(session.fs, session.all, *c), options));

    if (!dry_run) catch_interrupt();
    int mended = 0;
    int left = 0;
    int failed = 0;
    for (const std::vector<RepairStep>& plan : plans) {
        if (plan.empty()) continue;
        print(plan.front().container->reference() + ":\n");
        for (const RepairStep& s : plan) {
            if (!dry_run && interrupt_requested()) {
                print("Stopped.\n");
                return interrupted;
            }
            print(step_line(s));
            if (s.action == RepairAction::leave) {
                ++left;
                continue;
            }
            if (dry_run) {
                ++mended;
                continue;
            }
            const JobMessages errors = apply_repair_step(session.fs, s);
            for (const JobMessage& m : errors) print_log_line(m.text, m.level);
            if (errors.empty())
                ++mended;
            else
                ++failed;
            if (session.fs.refused()) {
                complain(LINK_PRIVILEGE_MESSAGE);
                return problem;
            }
        }
    }
    if (mended + left + failed == 0) {
        print("Nothing to repair.\n");
        return all_well;
    }
    std::string summary = std::to_string(mended) + (dry_run ? " to repair, " : " repaired, ") + std::to_string(left) +
                          " left";
    if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
    print(summary + ".\n");
    return left + failed > 0 ? problem : all_well;
}

}  // namespace varnholt::cli
