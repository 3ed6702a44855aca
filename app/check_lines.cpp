/*
 * Turns verdicts, plan steps and repair steps into the German text of the activity log and of a
 * row's tool tip. verify_lines and summary_text both start from linked_count and name findings
 * through state_words; finding_words adds another container's ownership and the backup notes.
 * preview_lines tallies a plan without changing anything, repair_line describes one step before it
 * runs, and shape_line wraps container_shape's warning. Problem lists and changed-file lists stop
 * at shown_problems, and one more line counts the rest.
 */
#include "check_lines.h"

#include <map>

#include "mods/container_shape.h"

namespace varnholt {

namespace {

const char* state_words(TargetState state) {
    switch (state) {
        case TargetState::linked: return "verlinkt";
        case TargetState::missing: return "Link fehlt";
        case TargetState::replaced: return "eine Datei steht an Stelle des Links";
        case TargetState::overridden: return "verlinkt auf eine andere Datei";
        case TargetState::stale: return "Link auf eine Datei, die der Container nicht mehr hat";
        case TargetState::orphaned_backup: return "Backup ohne Link";
        case TargetState::stray: return "Link, obwohl der Container nicht aktiv ist";
    }
    // The switch names every enumerator; this return covers any other value, so callers still get
    // a valid C string to concatenate.
    return "";
}

const char* action_words(const Step& step) {
    switch (step.kind) {
        case StepKind::create_folder: return "Ordner angelegt";
        case StepKind::link: return "verlinkt";
        case StepKind::relink: return "neu verlinkt";
        case StepKind::backup_and_link: return "Spieldatei als Backup beiseitegelegt und verlinkt";
        case StepKind::replace_backup_and_link: return "altes Backup gelöscht und verlinkt";
        case StepKind::replace_link: return "fremden Link ersetzt";
        case StepKind::unlink: return "Link entfernt";
        case StepKind::unlink_and_restore: return "Link entfernt und Backup zurückgelegt";
        case StepKind::hand_back: return "Link an den Container darunter zurückgegeben";
        case StepKind::restore_backup: return "Backup zurückgelegt";
        case StepKind::leave: return "belassen";
        case StepKind::remove_folder: return "Ordner entfernt";
    }
    return "";
}

}  // namespace

std::string linked_count(const Verdict& verdict) {
    return std::to_string(verdict.linked) + " von " + std::to_string(verdict.files) + " Dateien verlinkt";
}

std::string finding_words(const Finding& f) {
    // When overriding_owner gives a container, its name replaces the state's words. The backup
    // note is appended either way, so a result can read "verlinkt auf X, Backup daneben".
    const Container* owner = overriding_owner(f);
    std::string words = owner ? "verlinkt auf " + owner->name : std::string(state_words(f.state));
    switch (backup_note(f)) {
        case BackupNote::none: break;
        case BackupNote::beside: words += ", Backup daneben"; break;
        case BackupNote::file_in_front: words += ", eine Datei steht davor"; break;
        case BackupNote::nothing_in_front: words += ", nichts steht davor"; break;
    }
    return words;
}

JobMessages verify_lines(const Verdict& verdict) {
    const Container& c = *verdict.container;
    // The count line is a success only with no problems and no refusal; either one makes it a
    // warning.
    const bool whole = verdict.problems.empty() && !c.refusal;
    JobMessages lines{{whole ? LogLevel::success : LogLevel::warn, c.name + ": " + linked_count(verdict)}};
    if (c.refusal) lines.push_back(*c.refusal);
    const int count = static_cast<int>(verdict.problems.size());
    for (int i = 0; i < count && i < shown_problems; ++i) {
        const Finding& f = verdict.problems[i];
        // An orphaned backup is reported under the backup file's own path, the finding's path plus
        // ".orig".
        const std::string path = f.state == TargetState::orphaned_backup ? f.path + ".orig" : f.path;
        lines.push_back({LogLevel::warn, path + ": " + finding_words(f)});
    }
    // With 25 problems, the first 20 get their own lines and this adds "… und 5 weitere".
    if (count > shown_problems)
        lines.push_back({LogLevel::warn, "… und " + std::to_string(count - shown_problems) + " weitere"});
    for (const auto& [owner, files] : verdict.covered)
        lines.push_back({LogLevel::info, std::to_string(files) + " × unter " + owner->name + " (später aktiviert)"});
    const int changed = static_cast<int>(verdict.changed_since_linked.size());
    for (int i = 0; i < changed && i < shown_problems; ++i)
        lines.push_back({LogLevel::info, verdict.changed_since_linked[i] + ": seit dem Verlinken geändert"});
    if (changed > shown_problems)
        lines.push_back({LogLevel::info, "… und " + std::to_string(changed - shown_problems) + " weitere geänderte"});
    return lines;
}

std::string summary_text(const Verdict& verdict) {
    std::string text = linked_count(verdict);
    std::map<TargetState, int> counts;
    // std::map keeps the counts in the order of TargetState's values, so the tool tip lists the
    // kinds in a fixed order whatever the order of the findings.
    for (const Finding& f : verdict.problems) ++counts[f.state];
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "\n" + std::string.
    for (const auto& [state, n] : counts) text.append("\n").append(std::to_string(n)).append(" × ").append(state_words(state));
    for (const auto& [owner, count] : verdict.covered)
        text.append("\n").append(std::to_string(count)).append(" × unter ").append(owner->name).append(" (später aktiviert)");
    if (verdict.container->refusal) text.append("\n").append(verdict.container->refusal->text);
    // The list's state comes from one file; the record knows what the user activated.
    if (verdict.recorded && verdict.active != verdict.container->shown_active)
        text.append(verdict.active ? "\nLaut Aktivierungsstand aktiv, obwohl die Liste es nicht zeigt"
                                   : "\nLaut Aktivierungsstand nicht aktiv, obwohl die Liste es zeigt");
    return text;
}

JobMessages preview_lines(const std::vector<PlanStep>& steps) {
    JobMessages lines;
    int linked = 0;
    int moved_aside = 0;
    int taken_over = 0;
    int skipped = 0;
    for (const PlanStep& s : steps) {
        const std::string where = s.container->name + ": " + s.path;
        switch (s.step.kind) {
            case StepKind::link:
            // Link and relink only count as linked. backup_and_link also counts as moved aside and
            // gets a line of its own.
            case StepKind::relink: ++linked; break;
            case StepKind::backup_and_link:
                ++linked;
                ++moved_aside;
                lines.push_back({LogLevel::info, where + " (die Spieldatei würde zum Backup)"});
                break;
            case StepKind::replace_link:
                ++linked;
                // A replace_link always counts as linked. It counts as taken over, with a warning
                // line, only when the step names the owner whose link it replaces.
                if (s.owner) {
                    ++taken_over;
                    lines.push_back({LogLevel::warn, where + " (ersetzt den Link von " + s.owner->name + ")"});
                }
                break;
            case StepKind::leave:
                // Only a leave held for backup_exists or backup_name counts as skipped; a leave
                // for any other hold is not counted.
                if (s.step.hold == Hold::backup_exists || s.step.hold == Hold::backup_name) ++skipped;
                break;
            default: break;
        }
    }
    // The counts line always comes last, after the per-file lines. It is added even for an empty
    // plan, which then shows all zeros.
    lines.push_back({LogLevel::info, "Vorschau: " + std::to_string(linked) + " Dateien würden verlinkt, " +
                                 std::to_string(moved_aside) + " Spieldateien beiseitegelegt, " +
                                 std::to_string(taken_over) + " Links anderer Container ersetzt, " +
                                 std::to_string(skipped) + " übersprungen; nichts wurde geändert."});
    return lines;
}

JobMessage repair_line(const RepairStep& s) {
    const std::string where = s.container->name + ": " + s.finding.path;
    // A leave step becomes a warning that carries the finding's words, because carrying it out
    // would have deleted or overwritten something.
    if (s.step.kind == StepKind::leave)
        return {LogLevel::warn, where + " belassen (" + finding_words(s.finding) +
                                    "; die Reparatur würde dabei etwas löschen oder überschreiben)"};
    return {LogLevel::info, where + ": " + action_words(s.step)};
}

std::optional<JobMessage> shape_line(FileSystem& fs, const Container& c) {
    const std::optional<ShapeWarning> shape = container_shape(fs, c.pair, c.path, c.destination);
    // container_shape gives nothing for a container of the right shape, and then no line is made.
    if (!shape) return std::nullopt;
    return JobMessage{LogLevel::warn,
                      c.name + ": wahrscheinlich eine Ordnerebene zu tief: …/" + shape->folder + " als Container nehmen"};
}

}  // namespace varnholt
