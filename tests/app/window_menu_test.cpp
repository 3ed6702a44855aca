#include <QAccessible>
#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <atomic>
#include <chrono>
#include <thread>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

class WindowMenuTest : public WindowTest {
protected:
    // A is partly linked: Sub/y.lua is its link, the game put a file of its own at x.lua (with
    // an old backup beside it) and z.lua has no link. B would push a game file aside and take
    // over A's link at w.lua.
    void lay_out(const Tree& extra = {}) {
        Tree tree{"src/A/x.lua=A",   "src/A/z.lua=A",      "src/A/w.lua=A",
                  "src/A/Sub/y.lua=A", "src/B/w.lua=B",    "src/B/v.lua=B",
                  "game/x.lua=new",  "game/x.lua.orig=old", "game/v.lua=game",
                  "game/Sub/y.lua->" + dir.str("src/A/Sub/y.lua"), "game/w.lua->" + dir.str("src/A/w.lua")};
        tree.insert(tree.end(), extra.begin(), extra.end());
        write_tree(dir.path(), tree);
        write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
        open();
    }

    void select(int row) { ui().tree->topLevelItem(row)->setSelected(true); }

    // The list's menu as the user opens it, at `pos` in the list's viewport.
    void open_menu(const QPoint& pos) { ui().tree->customContextMenuRequested(pos); }

    QAction& menu_entry(const QString& text) const {
        for (QAction* action : ui().row_menu->actions())
            if (action->text() == text) return *action;
        throw std::runtime_error("no menu entry " + text.toStdString());
    }

    // Runs one menu entry over the selection to its end.
    void run(const QString& entry) {
        menu_entry(entry).trigger();
        finish_job();
    }

    Tree game() const { return read_tree(dir.path() / "game"); }
};

TEST_F(WindowMenuTest, EntriesAreNamedAndNeedASelection) {
    lay_out();
    open_menu({5, 5});
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(ui().row_menu);
    ASSERT_NE(menu, nullptr);
    // The four entries come first; the sets and the routine around a game update follow.
    ASSERT_GT(menu->childCount(), 4);
    const QStringList texts{"🔍 Prüfen", "👁 Vorschau", "🔧 Reparieren", "📦 Archiv importieren…"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ui().row_menu->actions().at(i)->text(), texts.at(i));
        EXPECT_EQ(menu->child(i)->text(QAccessible::Name), texts.at(i));
        // The import makes a container; it needs none selected.
        EXPECT_EQ(ui().row_menu->actions().at(i)->isEnabled(), i == 3);
    }
    ui().row_menu->close();

    // Shift+F10 on the list opens it too, now with a selection.
    select(0);
    QKeyEvent shift_f10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::sendEvent(ui().tree, &shift_f10);
    EXPECT_TRUE(ui().row_menu->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ui().row_menu->actions().at(i)->isEnabled());
    ui().row_menu->close();
}

TEST_F(WindowMenuTest, VerifyNamesEveryProblemAndChangesNothing) {
    lay_out();
    const Tree before = game();
    select(0);
    select(1);
    run("🔍 Prüfen");
    // B counts as active, since its w.lua is a link (A's): so every file of it should be linked.
    EXPECT_EQ(log_lines(), (Lines{"⚠️ A: 2 von 4 Dateien verlinkt",
                                  "⚠️ x.lua: eine Datei steht an Stelle des Links, Backup daneben",
                                  "⚠️ z.lua: Link fehlt", "⚠️ B: 0 von 2 Dateien verlinkt", "⚠️ w.lua: verlinkt auf A",
                                  "⚠️ v.lua: eine Datei steht an Stelle des Links", "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(game(), before);
}

TEST_F(WindowMenuTest, VerifyShowsTwentyProblemsAndCountsTheRest) {
    Tree many;
    for (int i = 0; i < 23; ++i) many.push_back("src/A/m" + std::to_string(i / 10) + std::to_string(i % 10) + "=A");
    lay_out(many);
    select(0);
    run("🔍 Prüfen");
    const Lines lines = log_lines();
    ASSERT_EQ(lines.size(), 1u + 20u + 1u + 1u);
    EXPECT_EQ(lines.front(), "⚠️ A: 2 von 27 Dateien verlinkt");
    EXPECT_EQ(lines.at(21), "⚠️ … und 5 weitere");
}

TEST_F(WindowMenuTest, PreviewNamesWhatAnActivationWouldPushAsideAndChangesNothing) {
    lay_out();
    const Tree before = game();
    select(1);
    run("👁 Vorschau");
    EXPECT_EQ(log_lines(), (Lines{"⚠️ B: w.lua (ersetzt den Link von A)", "ℹ️ B: v.lua (die Spieldatei würde zum Backup)",
                                  "ℹ️ Vorschau: 2 Dateien würden verlinkt, 1 Spieldateien beiseitegelegt, 1 Links "
                                  "anderer Container ersetzt, 0 übersprungen; nichts wurde geändert.",
                                  "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(game(), before);
}

TEST_F(WindowMenuTest, RepairMendsWhatItCanAndSaysWhatItLeft) {
    lay_out();
    select(0);
    run("🔧 Reparieren");
    EXPECT_EQ(log_lines(), (Lines{"⚠️ A: x.lua belassen (eine Datei steht an Stelle des Links, Backup daneben; die "
                                  "Reparatur würde dabei etwas löschen oder überschreiben)",
                                  "ℹ️ A: z.lua: verlinkt", "⚠️ A: 1 repariert, 1 belassen", "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(game(), (Tree{"Sub/", "Sub/y.lua->" + dir.str("src/A/Sub/y.lua"), "v.lua=game",
                            "w.lua->" + dir.str("src/A/w.lua"), "x.lua.orig=old", "x.lua=new",
                            "z.lua->" + dir.str("src/A/z.lua")}));

    // A second check agrees.
    ui().log_text->clear();
    select(0);
    run("🔍 Prüfen");
    EXPECT_EQ(log_lines(), (Lines{"⚠️ A: 3 von 4 Dateien verlinkt",
                                  "⚠️ x.lua: eine Datei steht an Stelle des Links, Backup daneben",
                                  "✅ Vorgang abgeschlossen."}));
}

TEST_F(WindowMenuTest, ASecondStartWhileOneRunsIsRefused) {
    lay_out();
    select(0);
    // The worker waits for this thread before it reads the paths, so the first is still
    // running when the second comes.
    menu_entry("🔍 Prüfen").trigger();
    menu_entry("🔧 Reparieren").trigger();
    window->start_link();
    finish_job();
    const Lines lines = log_lines();
    EXPECT_EQ(lines.at(0), "⚠️ Ein Vorgang läuft bereits.");
    EXPECT_EQ(lines.at(1), "⚠️ Ein Vorgang läuft bereits.");
    EXPECT_EQ(lines.at(2), "⚠️ A: 2 von 4 Dateien verlinkt");
    EXPECT_EQ(lines.back(), "✅ Vorgang abgeschlossen.");
}

TEST_F(WindowMenuTest, TooltipShowsTheSummaryOnceComputedAndIsDroppedAtARescan) {
    lay_out();
    const std::string id = "SavedGames|A";
    const QRect row = ui().tree->visualItemRect(ui().tree->topLevelItem(0));
    QHelpEvent ask(QEvent::ToolTip, row.center(), ui().tree->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(ui().tree->viewport(), &ask);
    ASSERT_TRUE(wait_until([&] { return !window->row_summary(id).isEmpty(); })) << "no summary";
    EXPECT_EQ(window->row_summary(id).toStdString(),
              "2 von 4 Dateien verlinkt\n1 × Link fehlt\n1 × eine Datei steht an Stelle des Links");
    window->refresh_all();
    EXPECT_TRUE(window->row_summary(id).isEmpty());
}

TEST_F(WindowMenuTest, TheWindowGoingWaitsForASummaryUnderWay) {
    lay_out();
    // The summary is held for a while at its first listing, on its own thread.
    const std::thread::id ui_thread = std::this_thread::get_id();
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};
    fs.before(FaultyFileSystem::Op::list_dir, [&](const std::string&) {
        if (std::this_thread::get_id() == ui_thread || entered.exchange(true)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        left = true;
    });
    const QRect row = ui().tree->visualItemRect(ui().tree->topLevelItem(0));
    QHelpEvent ask(QEvent::ToolTip, row.center(), ui().tree->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(ui().tree->viewport(), &ask);
    ASSERT_TRUE(wait_until([&] { return entered.load(); })) << "no summary under way";
    window.reset();
    EXPECT_TRUE(left) << "the window went before the summary's worker was done";
}

TEST_F(WindowMenuTest, VerifyAndTheTooltipWarnOfAContainerOneFolderTooDeep) {
    lay_out({"src/C/C/Mods/tech/c.lua=C"});
    select(2);
    run("🔍 Prüfen");
    const std::string warning = "C: wahrscheinlich eine Ordnerebene zu tief: …/C als Container nehmen";
    EXPECT_EQ(log_lines(), (Lines{"✅ C: 0 von 1 Dateien verlinkt", "⚠️ " + warning, "✅ Vorgang abgeschlossen."}));

    const QRect row = ui().tree->visualItemRect(ui().tree->topLevelItem(2));
    QHelpEvent ask(QEvent::ToolTip, row.center(), ui().tree->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(ui().tree->viewport(), &ask);
    ASSERT_TRUE(wait_until([&] { return !window->row_summary("SavedGames|C").isEmpty(); })) << "no summary";
    EXPECT_EQ(window->row_summary("SavedGames|C").toStdString(), "0 von 1 Dateien verlinkt\n" + warning);
}

}  // namespace
}  // namespace varnholt::test
