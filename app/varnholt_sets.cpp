// The list's "Sets" submenu and the two entries of the routine around a game update: each runs
// as the window's job over both pairs' game folders, as the buttons' jobs do.
#include <QAction>
#include <QMenu>

#include "check_lines.h"
#include "closing_held_host.h"
#include "mods/game_update.h"
#include "mods/parking.h"
#include "mods/verify.h"
#include "platform/this_process.h"
#include "set_lines.h"
#include "varnholt.h"

namespace varnholt {

namespace {

// Both texts are also quoted in park_all's log lines, so those lines name the other entry exactly
// as the menu shows it.
const QString park_text = QStringLiteral("Vor dem Spiel-Update: alle deaktivieren");
const QString unpark_text = QStringLiteral("Nach dem Spiel-Update: wieder aktivieren");

// A set's name as a menu shows it: "&" would mark the key of the entry.
QString menu_text(const std::string& name) { return QString::fromStdString(name).replace(u'&', QStringLiteral("&&")); }

// Each entry made here also carries its visible text as its object name.
QAction* add_entry(QMenu& menu, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setObjectName(text);
    return action;
}

}  // namespace

// Needs row_menu and record_ already made: the sets file's path is derived from the record's path.
// The per-set entries are not made here. update_sets_menu puts them in front of sets_end_ each
// time the row menu is about to open.
void Varnholt::build_sets_menu() {
    sets_ = std::make_unique<SetFile>(fs_, sets_path_for(record_->path()), local_time_now);
    row_menu->addSeparator();
    sets_menu = row_menu->addMenu(QStringLiteral("Sets"));
    sets_menu->setAccessibleName(sets_menu->title());
    // The sets to apply come first, put in at each opening; what follows stays.
    sets_end_ = sets_menu->addSeparator();
    act_save_set = add_entry(*sets_menu, QStringLiteral("💾 Auswahl als Set speichern …"));
    connect(act_save_set, &QAction::triggered, this, &Varnholt::start_set_save);
    delete_menu = sets_menu->addMenu(QStringLiteral("🗑 Set löschen"));
    delete_menu->setAccessibleName(delete_menu->title());
    row_menu->addSeparator();
    act_park = add_entry(*row_menu, park_text);
    act_unpark = add_entry(*row_menu, unpark_text);
    connect(act_park, &QAction::triggered, this, &Varnholt::start_park);
    connect(act_unpark, &QAction::triggered, this, &Varnholt::start_unpark);
    connect(row_menu, &QMenu::aboutToShow, this, &Varnholt::update_sets_menu);
}

// Rebuilt at each opening: another program may have changed the sets.
void Varnholt::update_sets_menu() {
    // While a job runs, its worker reloads and writes sets_ itself, so the menu then shows the
    // copy last read instead of reading it alongside.
    if (!job_.active()) sets_->reload();
    const SetCollection sets = sets_->sets();
    // Removes last opening's per-set entries and the "none" placeholder, all of which sit before
    // sets_end_. The separator and everything after it stay.
    for (QAction* action : sets_menu->actions()) {
        if (action == sets_end_) break;
        sets_menu->removeAction(action);
        delete action;
    }
    // The delete entries were made by addAction and belong to delete_menu, so clearing them also
    // deletes them.
    delete_menu->clear();
    for (const ContainerSet& set : sets.sets) {
        // Copied because the lambdas below outlive `sets`, which is local to this call.
        const std::string name = set.name;
        // menu_text doubles each "&", so a set named "A&B" shows as "A&B" rather than "AB" with B
        // as its key.
        QAction* apply = new QAction(QStringLiteral("▶ ") + menu_text(name), sets_menu);
        sets_menu->insertAction(sets_end_, apply);
        connect(apply, &QAction::triggered, this, [this, name] { start_set_apply(name); });
        connect(add_entry(*delete_menu, menu_text(name)), &QAction::triggered, this,
                [this, name] { start_set_delete(name); });
    }
    // A disabled placeholder keeps the apply part from looking empty when the file holds no set.
    if (sets.sets.empty()) {
        QAction* none = new QAction(QStringLiteral("Noch keine Sets"), sets_menu);
        none->setEnabled(false);
        sets_menu->insertAction(sets_end_, none);
    }
    // Saving needs a selection, deleting needs a set, and unparking needs a recorded parking.
    // Parking stays enabled, and park_all refuses a second one itself.
    act_save_set->setEnabled(!selected_containers().empty());
    delete_menu->setEnabled(!sets.sets.empty());
    act_unpark->setEnabled(sets.parked.has_value());
}

// Holds the destination folders of every pair in PATH_PAIRS, not only the selected rows', because
// a set or a parking can touch any container.
void Varnholt::start_every_pair(std::function<void()> work) {
    std::vector<std::string> destinations;
    for (const PathPair& pair : PATH_PAIRS) destinations.push_back(var(pair.destination_key).utf8());
    start_locked(std::move(destinations), std::move(work));
}

// Only the name goes to the worker. The set is looked up again there with the folders held, so a
// set deleted meanwhile is reported instead of applied.
void Varnholt::start_set_apply(const std::string& name) {
    start_every_pair([this, name] { run_set_job([&](const ContainerList& all) { apply_set(all, name); }); });
}

void Varnholt::start_park() {
    start_every_pair([this] { run_set_job([&](const ContainerList& all) { park_all(all); }); });
}

void Varnholt::start_unpark() {
    start_every_pair([this] { run_set_job([&](const ContainerList& all) { unpark_all(all); }); });
}

// The rows are taken when the entry is chosen. The name is asked for and checked on the UI thread
// before any folder is held.
void Varnholt::start_set_save() {
    std::vector<ContainerRef> rows = selected_containers();
    if (rows.empty()) return;
    const std::optional<QString> answer = hooks_.ask_set_name(this);
    if (!answer) return;  // cancelled
    const std::string name = answer->toStdString();
    // An empty refusal text means the name is accepted.
    if (const std::string refusal = set_name_refusal(check_set_name(name)); !refusal.empty()) {
        log(refusal, LogLevel::warn);
        return;
    }
    // Only the sets file changes: the record's folder guards it.
    start_locked({}, [this, name, rows = std::move(rows)] {
        change_sets([&](SetCollection& sets) {
            // save returns true when a set of that name already existed and was overwritten.
            const bool replaced = sets.save({name, rows});
            return "Set " + quoted_set(name) + (replaced ? " ersetzt: " : " gespeichert: ") + container_names(rows) + ".";
        });
    });
}

void Varnholt::start_set_delete(const std::string& name) {
    start_locked({}, [this, name] {
        change_sets([&](SetCollection& sets) {
            // An empty result tells change_sets that the set was already gone: it then writes
            // nothing and logs a warning.
            return sets.remove(name) ? "Set " + quoted_set(name) + " gelöscht." : std::string();
        });
    });
}

// Runs on the worker with the record's folder held. It reloads the file, reports a problem with it
// without stopping, applies `change` to a copy, and writes that copy only when `change` returned
// text.
void Varnholt::change_sets(const std::function<std::string(SetCollection&)>& change) {
    JobHost& host = job_.host();
    sets_->reload();
    if (const std::optional<JobMessage> problem = sets_->problem()) host.log(problem->text, problem->level);
    SetCollection sets = sets_->sets();
    const std::string done = change(sets);
    // If the write throws, the success line is skipped and only the error is logged.
    try {
        if (!done.empty()) sets_->write(sets);
        host.log(done.empty() ? "Dieses Set gibt es nicht mehr." : done, done.empty() ? LogLevel::warn : LogLevel::success);
    } catch (const FsError& e) {
        host.log(error_line("Set-Datei", e.what()).text, LogLevel::error);
    }
}

// The record and the sets read again with the folders held, and every container of both pairs.
void Varnholt::run_set_job(const std::function<void(const ContainerList&)>& work) {
    JobHost& host = job_.host();
    try {
        record_->reload();
        const ContainerList all = list_containers(fs_, read_path_texts(host));
        // With no record yet, the containers the list shows as active count as active, as in
        // process.
        if (!record_->known()) record_->guess(all);
        sets_->reload();
        if (const std::optional<JobMessage> problem = sets_->problem()) host.log(problem->text, problem->level);
        // Any std::exception from listing, reloading or `work` ends up as one error line, and the
        // job then ends normally.
        work(all);
    } catch (const std::exception& e) {
        host.log(error_line("Vorgang", e.what()).text, LogLevel::error);
    }
}

// The file-step lock is the one closeEvent waits on, so a close lands between files, and the
// record serves as the journal of what moved.
JobControl Varnholt::set_job_control() {
    JobControl control;
    control.file_step_lock = &job_.file_step_lock();
    control.journal = record_.get();
    return control;
}

void Varnholt::apply_set(const ContainerList& all, const std::string& name) {
    JobHost& host = job_.host();
    const SetCollection sets = sets_->sets();
    const ContainerSet* set = sets.find(name);
    if (!set) {
        host.log("Das Set " + quoted_set(name) + " gibt es nicht mehr.", LogLevel::warn);
        return;
    }
    // All or nothing: if one named container is gone, nothing is switched.
    const FoundContainers found = find_containers(all, set->containers);
    if (!found.missing.empty()) {
        host.log("Das Set " + quoted_set(name) + " nennt Container, die fehlen: " + container_names(found.missing) +
                     "; nichts wurde geändert.",
                 LogLevel::error);
        return;
    }
    // switch_to works out, from the record and the found containers, what must change for exactly
    // this set to be active.
    run_job(fs_, host, all, switch_to(all, record_->record(), found.found), set_job_control());
}

void Varnholt::park_all(const ContainerList& all) {
    JobHost& host = job_.host();
    // Only one parking at a time: a second one would overwrite the first.
    if (const std::optional<Parking> parked = sets_->sets().parked) {
        host.log("Seit " + parked->since + " ist schon geparkt; erst „" + unpark_text.toStdString() +
                     "“ bringt die Container zurück.",
                 LogLevel::warn);
        return;
    }
    const ParkPlan plan = plan_park(all, record_->record());
    if (plan.entries.empty()) {
        host.log("Nichts ist aktiv: nichts zu parken.", LogLevel::info);
        return;
    }
    ClosingHeldHost held(host);
    const ParkOutcome outcome = park(fs_, held, all, plan, *sets_, set_job_control(), local_time_now());
    if (outcome.write_error) host.log(error_line("Set-Datei", *outcome.write_error).text, LogLevel::error);
    // The summary is logged unless the job stopped or every planned entry was refused. For
    // example, 3 entries with 1 refused still logs it, but 3 refused does not. It names every
    // container in plan.parked.
    if (!outcome.job.stopped && outcome.job.refused < static_cast<int>(plan.entries.size())) {
        std::vector<ContainerRef> parked;
        for (const Container* c : plan.parked) parked.push_back(c->ref());
        host.log("Geparkt: " + container_names(parked) + ". Jetzt das Spiel-Update starten, danach „" +
                     unpark_text.toStdString() + "“.",
                 LogLevel::success);
    }
    held.close();
}

void Varnholt::unpark_all(const ContainerList& all) {
    JobHost& host = job_.host();
    const std::optional<Parking> parked = sets_->sets().parked;
    if (!parked) {
        host.log("Nichts ist geparkt.", LogLevel::warn);
        return;
    }
    const UnparkPlan plan = plan_unpark(all, *parked);
    // All or nothing, as with sets: the command-line tool's --partial is the way to bring back the
    // rest.
    if (!plan.missing.empty()) {
        host.log("Geparkte Container fehlen: " + container_names(plan.missing) +
                     "; nichts wurde geändert. varnholt-cli unpark --partial bringt die übrigen zurück.",
                 LogLevel::error);
        return;
    }
    // Lines about updates found under the plan's containers are logged before anything moves back.
    for (const JobMessage& line : update_lines(updates_under(fs_, all, plan), plan.parked.pictured))
        host.log(line.text, line.level);
    ClosingHeldHost held(host);
    const UnparkOutcome outcome = unpark(fs_, held, all, plan, *sets_, set_job_control());
    if (outcome.write_error) host.log(error_line("Set-Datei", *outcome.write_error).text, LogLevel::error);
    // The found containers are checked against the known record only when the outcome reports the
    // parking as forgotten.
    if (outcome.forgotten) {
        ContainerIndex owners(all);
        for (const Verdict& v : verify_containers(fs_, owners, plan.found, record_->known_record()))
            for (const JobMessage& line : verify_lines(v)) host.log(line.text, line.level);
    }
    held.close();
}

}  // namespace varnholt
