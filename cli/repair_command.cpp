#include "commands.h"
#include "exit_status.h"
#include "finding_text.h"
#include "interrupt.h"
#include "output.h"

namespace varnholt::cli {

namespace {

// The option that would take a left step further.
const char* option_for(Hold hold) {
    switch (hold) {
        case Hold::backup_exists: return "--drop-old-backups";
        case Hold::foreign_link: return "--take-over";
        case Hold::file_in_front:  // a backup of a container that is not active may be the user's own
        case Hold::other_container:
        case Hold::not_ours:
        case Hold::backup_is_ours:
        case Hold::backup_name:
        case Hold::none: break;
    }
    return "";
}

std::string step_line(const RepairStep& s) {
    std::string line = "  " + padded(repair_action_name(s.step), 24) + s.finding.path;
    if (s.step.kind == StepKind::leave) {
        const std::string option = option_for(s.step.hold);
        line += " (" + finding_text(s.finding) + (option.empty() ? "; left as it is)" : "; " + option + " would mend it)");
    } else if (s.step.kind == StepKind::replace_link && s.finding.owner) {
        line += " (owner " + s.finding.owner->reference() + ")";
    }
    return line + "\n";
}

class PrintedRepair final : public RepairListener {
public:
    explicit PrintedRepair(LinkPrivilegeWatch& fs) : fs_(fs) {}

    void container_started(const Container& c) override { print(c.reference() + ":\n"); }
    void step_done(const RepairStep& s, const JobMessages& errors) override {
        print(step_line(s));
        for (const JobMessage& m : errors) print_log_line(m.text, m.level);
    }
    // Once Windows has refused a link for lack of the right, every further link would be too.
    bool stop_requested() override { return interrupt_requested() || fs_.refused(); }

private:
    LinkPrivilegeWatch& fs_;
};

}  // namespace

int repair_command(Session& session, const std::vector<std::string>& references, const RepairOptions& options,
                   bool dry_run) {
    bool ok = true;
    const std::vector<const Container*> chosen = chosen_or_all(session, references, ok);
    if (!ok) return usage;
    const std::optional<JobLock> lock = lock_game_folders(session, chosen);
    if (!lock) return problem;

    PrintedRepair printed(session.fs);
    RepairControl control;
    control.dry_run = dry_run;
    control.journal = &session.record;
    const RepairOutcome outcome = repair_containers(session.fs, session.all, chosen, options, printed, control);
    if (session.fs.refused()) {
        complain(LINK_PRIVILEGE_MESSAGE);
        return problem;
    }
    // A request while the steps were planned is seen once they are: before the first step
    // that changes something, or, when there is none, here.
    if (outcome.stopped || interrupt_requested()) {
        print("Stopped.\n");
        return interrupt_status();
    }
    if (outcome.nothing_to_do()) {
        print("Nothing to repair.\n");
        return all_well;
    }
    std::string summary = std::to_string(outcome.mended) + (dry_run ? " to repair, " : " repaired, ") +
                          std::to_string(outcome.left) + " left";
    if (outcome.failed > 0) summary += ", " + std::to_string(outcome.failed) + " failed";
    print(summary + ".\n");
    return outcome.left + outcome.failed > 0 ? problem : all_well;
}

}  // namespace varnholt::cli
