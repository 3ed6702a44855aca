/*
 * Imports mod archives, either one file picked through the row menu's entry or any number dropped
 * onto the list's viewport. Both routes end in start_import, which runs them as the window's job.
 */
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "archive_drop.h"
#include "mods/import_job.h"
#include "varnholt.h"

namespace varnholt {

void Varnholt::build_import_entry() {
    act_import = row_menu->addAction(QStringLiteral("📦 Archiv importieren…"), this, &Varnholt::choose_archive);
    new ArchiveDrop(tree->viewport(), [this](std::vector<std::string> archives) { start_import(std::move(archives)); });
}

void Varnholt::choose_archive() {
    const QString file = hooks_.choose_archive(this);
    if (!file.isEmpty()) start_import({file.toStdString()});
}

void Varnholt::start_import(std::vector<std::string> archives) {
    // An empty list, such as a drop that carried no archive, starts no job.
    if (archives.empty()) return;
    // An import changes nothing in a game folder: it holds none.
    job_.start(JobLock{}, [this, archives = std::move(archives)] { run_imports(fs_, job_.host(), archives); });
}

}  // namespace varnholt
