#include <QAccessible>
#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <chrono>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

const QString park_entry = QStringLiteral("Vor dem Spiel-Update: alle deaktivieren");
const QString unpark_entry = QStringLiteral("Nach dem Spiel-Update: wieder aktivieren");

class WindowSetsTest : public WindowTest {
protected:
    // A and B carry x.lua over a game file; C has a file of its own.
    void lay_out() {
        write_tree(dir.path(), {"src/A/x.lua=A", "src/A/a.lua=A", "src/B/x.lua=B", "src/C/c.lua=C", "game/x.lua=game"});
        write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
        open();
    }

    void select(const std::vector<int>& rows) {
        ui().tree->clearSelection();
        for (int row : rows) ui().tree->topLevelItem(row)->setSelected(true);
    }

    // The list's menu opened as the user opens it, and closed again: its entries are then as shown.
    void open_menu() {
        ui().tree->customContextMenuRequested({5, 5});
        ui().row_menu->close();
    }

    static QAction* entry_in(const QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    QMenu& sets_menu() const {
        QAction* sets = entry_in(*ui().row_menu, QStringLiteral("Sets"));
        if (!sets || !sets->menu()) throw std::runtime_error("no Sets submenu");
        return *sets->menu();
    }

    // Opens the menu, runs one of its entries (in the Sets submenu when `in_sets`) to its end.
    void run(const QString& text, bool in_sets = true) {
        open_menu();
        QAction* action = entry_in(in_sets ? sets_menu() : *ui().row_menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        ui().log_text->clear();
        action->trigger();
        finish_job();
    }

    void save_selection_as(const std::vector<int>& rows, const char* name) {
        select(rows);
        set_name = QString::fromUtf8(name);
        run(QStringLiteral("💾 Auswahl als Set speichern …"));
    }

    Tree game() const { return read_tree(dir.path() / "game"); }
};

TEST_F(WindowSetsTest, TheMenuOffersTheSetsAndTheRoutineByTheirNames) {
    lay_out();
    open_menu();
    QMenu& sets = sets_menu();
    EXPECT_EQ(sets.accessibleName(), QStringLiteral("Sets"));
    const QStringList empty_sets{"Noch keine Sets", "", "💾 Auswahl als Set speichern …", "🗑 Set löschen"};
    ASSERT_EQ(sets.actions().size(), empty_sets.size());
    for (int i = 0; i < empty_sets.size(); ++i) {
        EXPECT_EQ(sets.actions().at(i)->text(), empty_sets.at(i));
        EXPECT_FALSE(sets.actions().at(i)->isEnabled() && !sets.actions().at(i)->isSeparator()) << i;
    }
    // The routine's entries, named as shown; nothing is parked, so the second is off.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(ui().row_menu);
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i) names << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(park_entry) && names.contains(unpark_entry)) << names.join(u'|').toStdString();
    EXPECT_TRUE(entry_in(*ui().row_menu, park_entry)->isEnabled());
    EXPECT_FALSE(entry_in(*ui().row_menu, unpark_entry)->isEnabled());

    // A name the prompt gives that cannot name a set is refused with one line; a cancel says nothing.
    select({0});
    for (const auto& [name, line] : std::vector<std::pair<QString, std::string>>{
             {QStringLiteral("   "), "⚠️ Der Name eines Sets darf nicht nur aus Leerzeichen bestehen."},
             {QStringLiteral("Server/Mission"), "⚠️ Der Name eines Sets darf weder \"/\" noch \"\\\" enthalten."},
             {QString(101, u'x'), "⚠️ Der Name eines Sets darf höchstens 100 Zeichen haben."}}) {
        set_name = name;
        ui().log_text->clear();
        open_menu();
        entry_in(sets_menu(), QStringLiteral("💾 Auswahl als Set speichern …"))->trigger();
        EXPECT_FALSE(window->job_active());
        EXPECT_EQ(log_lines(), Lines{line});
    }
    set_name.reset();
    ui().log_text->clear();
    entry_in(sets_menu(), QStringLiteral("💾 Auswahl als Set speichern …"))->trigger();
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "varnholt-sets.json"));
}

TEST_F(WindowSetsTest, ASetIsSwitchedToInOneJobAndItsRowsNameIt) {
    lay_out();
    save_selection_as({0, 1}, "Solo");
    EXPECT_EQ(log_lines(), Lines{"✅ Set „Solo“ gespeichert: A, B."});
    save_selection_as({1, 2}, "Server");

    for (int round = 0; round < 3; ++round) {
        run(QStringLiteral("▶ Solo"));
        EXPECT_EQ(rows(), (std::vector<std::string>{"● AKTIV|SavedGames|A", "● AKTIV|SavedGames|B", "○ BEREIT|SavedGames|C"}));
        run(QStringLiteral("▶ Server"));
        // A goes, leaving B's link at x.lua; then B again and C, in the set's order.
        EXPECT_EQ(log_lines(), (Lines{"🔗 Unlink Mod: A", "⚠️ Belassen: x.lua (Link von B)", "🔗 Link Mod: B",
                                      "🔗 Link Mod: C", "✅ Vorgang abgeschlossen."}));
        EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|SavedGames|A", "● AKTIV|SavedGames|B", "● AKTIV|SavedGames|C"}));
    }
    EXPECT_EQ(game(), (Tree{"c.lua->" + dir.str("src/C/c.lua"), "x.lua->" + dir.str("src/B/x.lua"), "x.lua.orig=game"}));

    // A second start while one runs is refused, as the buttons' are.
    open_menu();
    entry_in(sets_menu(), QStringLiteral("▶ Solo"))->trigger();
    ui().log_text->clear();
    entry_in(sets_menu(), QStringLiteral("▶ Server"))->trigger();
    EXPECT_EQ(log_lines().front(), "⚠️ Ein Vorgang läuft bereits.");
    finish_job();

    // A row's tool tip names its sets under the check's summary.
    const QRect row = ui().tree->visualItemRect(ui().tree->topLevelItem(1));
    QHelpEvent ask(QEvent::ToolTip, row.center(), ui().tree->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(ui().tree->viewport(), &ask);
    ASSERT_TRUE(wait_until([&] { return !window->row_summary("SavedGames|B").isEmpty(); }));
    EXPECT_TRUE(window->row_summary("SavedGames|B").endsWith(QStringLiteral("\nSets: Solo, Server")));

    // Deleting a set changes no container.
    open_menu();
    QMenu* remove = entry_in(sets_menu(), QStringLiteral("🗑 Set löschen"))->menu();
    ui().log_text->clear();
    entry_in(*remove, QStringLiteral("Solo"))->trigger();
    finish_job();
    EXPECT_EQ(log_lines(), Lines{"✅ Set „Solo“ gelöscht."});
    open_menu();
    EXPECT_EQ(sets_menu().actions().at(0)->text(), QStringLiteral("▶ Server"));
    EXPECT_EQ(entry_in(sets_menu(), QStringLiteral("▶ Solo")), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"● AKTIV|SavedGames|A", "● AKTIV|SavedGames|B", "○ BEREIT|SavedGames|C"}));
}

TEST_F(WindowSetsTest, ParkingAroundAGameUpdateLosesNothingAndNamesWhatItChanged) {
    lay_out();
    save_selection_as({0, 2}, "Solo");
    run(QStringLiteral("▶ Solo"));

    run(park_entry, false);
    EXPECT_EQ(log_lines(), (Lines{"🔗 Unlink Mod: A", "🔗 Unlink Mod: C",
                                  "✅ Geparkt: A, C. Jetzt das Spiel-Update starten, danach „Nach dem Spiel-Update: "
                                  "wieder aktivieren“.",
                                  "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(game(), Tree{"x.lua=game"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|SavedGames|A", "○ BEREIT|SavedGames|B", "○ BEREIT|SavedGames|C"}));
    run(park_entry, false);
    EXPECT_EQ(log_lines().front().rfind("⚠️ Seit ", 0), 0u) << log_lines().front();

    // The update replaces its file under A and adds one where C has a file.
    write_tree(dir.path(), {"game/x.lua=game 2", "game/c.lua=game's own"});
    std::filesystem::last_write_time(dir.path() / "game/x.lua",
                                     std::filesystem::last_write_time(dir.path() / "game/x.lua") + std::chrono::seconds(5));
    run(unpark_entry, false);
    EXPECT_EQ(log_lines(), (Lines{"ℹ️ Spiel-Update bei A: x.lua vom Spiel ersetzt", "ℹ️ Spiel-Update bei C: c.lua neu vom Spiel",
                            "🔗 Link Mod: A", "🔗 Link Mod: C", "✅ A: 2 von 2 Dateien verlinkt",
                            "✅ C: 1 von 1 Dateien verlinkt", "✅ Vorgang abgeschlossen."}));
    // Fully linked again, the update's files kept as the game's backups.
    EXPECT_EQ(game(), (Tree{"a.lua->" + dir.str("src/A/a.lua"), "c.lua->" + dir.str("src/C/c.lua"),
                            "c.lua.orig=game's own", "x.lua->" + dir.str("src/A/x.lua"), "x.lua.orig=game 2"}));
    open_menu();
    EXPECT_FALSE(entry_in(*ui().row_menu, unpark_entry)->isEnabled());
}

}  // namespace
}  // namespace varnholt::test
