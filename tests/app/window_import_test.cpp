/*
 * Tests importing archives. SetUp lays out a source with one container, Old, saves the four paths
 * and opens the window. An import starts from the row menu's fourth entry, from choose_archive, or
 * from files dropped on the list. Each import runs as a job that logs the archive's root, pair and
 * container, and the list then rescans. A drop that holds a non-archive is refused as a whole. In
 * one job, a rejected archive writes nothing while the archives before it stay imported. While any
 * job runs, every other start is refused with a warning.
 */
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>

#include "test_archives.h"
#include "window_fixture.h"

namespace varnholt::test {
namespace {

class WindowImportTest : public WindowTest {
protected:
    void SetUp() override {
        // In write_tree, "path=text" makes a file holding text and a trailing slash makes an empty
        // folder.
        write_tree(dir.path(), {"src/Old/x.lua=old", "root/", "game/", "install/"});
        // In settings_json order, src_sg is src, dst_sg is game, src_root is root and dst_root is
        // install.
        write_settings(settings_json(dir.str("src"), dir.str("game"), dir.str("root"), dir.str("install")));
        open();
    }

    // Sends a drag of these files over the list and drops it; whether the list took it.
    bool drop(const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files) urls.push_back(QUrl::fromLocalFile(f));
        data.setUrls(urls);
        const QPoint at = ui().tree->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ui().tree->viewport(), &enter);
        // Like a real drag, a refused enter event means no drop is ever sent.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ui().tree->viewport(), &dropped);
        return dropped.isAccepted();
    }

    static QString archive(const std::string& name) { return QString::fromStdString(test_archive(name)); }

    // The fourth action of the row menu; the first is the check used in OneJobAtATime.
    QAction& import_entry() const { return *ui().row_menu->actions().at(3); }
};

TEST_F(WindowImportTest, TheMenuEntryImportsTheChosenArchiveAsAJob) {
    chosen_archive = archive("A-4E-C.zip");
    import_entry().trigger();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"ℹ️ Archiv importieren: A-4E-C.zip",
                                  "ℹ️ Wurzel im Archiv: A-4E-C, Paar: SavedGames, Container: A-4E-C",
                                  "ℹ️ Außerhalb der Wurzel, nicht importiert: README.txt",
                                  "✅ Importiert: SavedGames/A-4E-C, 4 Dateien, 66 Bytes", "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(rows(), (Lines{"○ BEREIT|SavedGames|A-4E-C", "○ BEREIT|SavedGames|Old"}));
    // When the job ends, the progress bar rests at zero.
    EXPECT_EQ(ui().progress->value(), 0);

    // Cancelled: nothing happens.
    chosen_archive.clear();
    ui().log_text->clear();
    import_entry().trigger();
    // settle lets any queued work run, so the checks below would see a job had one started.
    settle();
    EXPECT_FALSE(window->job_active());
    EXPECT_EQ(log_lines(), Lines{});
}

TEST_F(WindowImportTest, ArchivesDroppedOnTheListAreImportedOneAfterTheOtherInOneJob) {
    // One file that is not an archive makes the whole drag refused, so A-4E-C.zip is not imported
    // here either; the rows below confirm it.
    EXPECT_FALSE(drop({archive("A-4E-C.zip"), QString::fromStdString(dir.str("settings.json"))}));
    EXPECT_FALSE(drop({}));
    // climb.zip is rejected for a name leaving its folder, but the Caucasus Trees archive,
    // imported before it in the same job, stays.
    ASSERT_TRUE(drop({archive("Caucasus Trees.7z"), archive("climb.zip")}));
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"ℹ️ Archiv importieren: Caucasus Trees.7z",
                                  "ℹ️ Wurzel im Archiv: DCS World, Paar: DCS Root, Container: Caucasus Trees",
                                  "✅ Importiert: DCS Root/Caucasus Trees, 2 Dateien, 8 Bytes",
                                  "ℹ️ Archiv importieren: climb.zip",
                                  "❌ Mods/../../evil.lua: der Name führt mit \"..\" aus dem Zielordner hinaus",
                                  "⚠️ Import abgelehnt: es wurde nichts geschrieben.", "✅ Vorgang abgeschlossen."}));
    // The new container is listed after Old, under its own pair.
    EXPECT_EQ(rows(), (Lines{"○ BEREIT|SavedGames|Old", "○ BEREIT|DCS Root|Caucasus Trees"}));
}

TEST_F(WindowImportTest, OneJobAtATime) {
    select_all();
    // The check runs on the selected rows and holds the job slot while the two imports below are
    // tried.
    ui().row_menu->actions().at(0)->trigger();  // 🔍 Prüfen
    chosen_archive = archive("A-4E-C.zip");
    window->choose_archive();
    // The drop is still taken by the list even though the job behind it is refused.
    EXPECT_TRUE(drop({archive("A-4E-C.zip")}));
    finish_job();
    const Lines lines = log_lines();
    EXPECT_EQ(lines.at(0), "⚠️ Ein Vorgang läuft bereits.");
    EXPECT_EQ(lines.at(1), "⚠️ Ein Vorgang läuft bereits.");
    // Neither import got through: only Old is listed.
    EXPECT_EQ(rows(), (Lines{"○ BEREIT|SavedGames|Old"}));
}

}  // namespace
}  // namespace varnholt::test
