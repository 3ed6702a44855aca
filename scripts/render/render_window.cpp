// Builds the window in the current folder (reading its varnholt.json), activates one container
// through it, and saves it in the dark and the light palette; then, after a game update took one
// link of "Kneeboard Charts F-16C", checks that container and saves the window with the list's
// menu open; then saves two sets, switches to one and saves the window with the Sets submenu
// open; then parks, lets a game update change files under the set, unparks and saves the
// window with the log of it:
// render_window DARK.png LIGHT.png MENU-DARK.png MENU-LIGHT.png SETS.png UNPARK.png
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <fstream>

#include "app/varnholt.h"

namespace {

bool save(const QImage& image, const char* file) {
    if (image.save(QString::fromLocal8Bit(file), "PNG", 9)) return true;
    std::fprintf(stderr, "cannot write %s\n", file);
    return false;
}

void wait_for(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QTreeWidgetItem* row_named(QTreeWidget& tree, const QString& name) {
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(2) == name) return tree.topLevelItem(i);
    return nullptr;
}

// The game put its own file where one of the container's links was.
void simulate_game_update(varnholt::Varnholt& window) {
    const std::filesystem::path file =
        std::filesystem::path(window.var("dst_sg").utf8()) / "Kneeboard" / "F-16C" / "02_frequencies.txt";
    std::filesystem::remove(file);
    std::ofstream(file) << "frequencies (game update)\n";
}

// The window with its open menus drawn where they opened over the list.
QImage with_menu(varnholt::Varnholt& window, const std::vector<QMenu*>& menus) {
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    for (QMenu* menu : menus)
        painter.drawPixmap(window.mapFromGlobal(menu->pos()) * image.devicePixelRatio(), menu->grab());
    return image;
}

QImage with_menu(varnholt::Varnholt& window) { return with_menu(window, {window.widgets().row_menu}); }

QAction* entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

void select_only(QTreeWidget& tree, const std::vector<QString>& names) {
    tree.clearSelection();
    for (const QString& name : names)
        if (QTreeWidgetItem* row = row_named(tree, name)) row->setSelected(true);
}

// Runs an entry of the list's menu (of its Sets submenu when `in_sets`) to its end and past the rescan.
bool run_entry(varnholt::Varnholt& window, const QString& text, bool in_sets) {
    QMenu& menu = *window.widgets().row_menu;
    QTreeWidget& tree = *window.widgets().tree;
    tree.customContextMenuRequested(QPoint(40, 10));
    menu.close();
    QAction* sets = entry(menu, QStringLiteral("Sets"));
    QAction* action = entry(in_sets && sets ? *sets->menu() : menu, text);
    if (!action) {
        std::fprintf(stderr, "no menu entry %s\n", text.toUtf8().constData());
        return false;
    }
    action->trigger();
    wait_for([&] { return !window.job_active(); }, 20000);
    wait_for([] { return false; }, 300);  // past the rescan
    return true;
}

// A game update under the parked set: a game file rewritten, one added where a container has a file.
void simulate_update_while_parked(varnholt::Varnholt& window) {
    const std::filesystem::path kneeboard = std::filesystem::path(window.var("dst_sg").utf8()) / "Kneeboard" / "F-16C";
    std::ofstream(kneeboard / "01_airfields.txt", std::ios::app) << "airfield list (game update)\n";
    const std::filesystem::path shaders = std::filesystem::path(window.var("dst_root").utf8()) / "Bin" / "shaders";
    std::filesystem::create_directories(shaders);
    std::ofstream(shaders / "water.fx") << "// water (game update)\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: render_window DARK.png LIGHT.png MENU-DARK.png MENU-LIGHT.png SETS.png UNPARK.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QString set_name;
    varnholt::WindowHooks hooks;
    hooks.ask_set_name = [&](QWidget*) -> std::optional<QString> { return set_name; };
    varnholt::Varnholt window(varnholt::native_file_system(), hooks);
    window.show();
    // The log shows what a real activation logged: "Better Options" puts the game's own
    // options.lua aside.
    if (QTreeWidgetItem* row = row_named(*window.widgets().tree, QStringLiteral("Better Options"))) {
        row->setSelected(true);
        window.start_link();
        wait_for([&] { return !window.job_active(); }, 20000);
        wait_for([] { return false; }, 300);  // past the rescan
        window.widgets().tree->clearSelection();
    }
    if (window.widgets().tree->topLevelItemCount() > 1) window.widgets().tree->topLevelItem(1)->setSelected(true);

    for (int i = 1; i <= 2; ++i) {
        // Past the progress bar's first frame: until then it holds its paints back.
        wait_for([] { return false; }, 100);
        if (!save(window.grab().toImage(), argv[i])) return 1;
        window.toggle_theme();
    }

    simulate_game_update(window);
    window.refresh_all();
    window.widgets().log_text->clear();
    const QString name = QStringLiteral("Kneeboard Charts F-16C");
    if (QTreeWidgetItem* row = row_named(*window.widgets().tree, name)) row->setSelected(true);
    window.widgets().row_menu->actions().at(0)->trigger();  // "🔍 Prüfen"
    wait_for([&] { return !window.job_active(); }, 20000);
    wait_for([] { return false; }, 300);  // past the rescan
    for (int i = 3; i <= 4; ++i) {
        QTreeWidgetItem* row = row_named(*window.widgets().tree, name);
        if (!row) return 1;
        row->setSelected(true);
        QTreeWidget& tree = *window.widgets().tree;
        tree.customContextMenuRequested(tree.visualItemRect(row).center() + QPoint(40, 0));
        wait_for([] { return false; }, 100);
        if (!save(with_menu(window), argv[i])) return 1;
        window.widgets().row_menu->close();
        window.toggle_theme();
    }

    QTreeWidget& tree = *window.widgets().tree;
    const QString kneeboard = name, water = QStringLiteral("Clear Water Shader");
    select_only(tree, {kneeboard, water});
    set_name = QStringLiteral("Einzelspieler");
    if (!run_entry(window, QStringLiteral("💾 Auswahl als Set speichern …"), true)) return 1;
    select_only(tree, {QStringLiteral("Better Options"), QStringLiteral("Caucasus Shadows"), kneeboard});
    set_name = QStringLiteral("Server (Staffel)");
    if (!run_entry(window, QStringLiteral("💾 Auswahl als Set speichern …"), true)) return 1;
    window.widgets().log_text->clear();
    if (!run_entry(window, QStringLiteral("▶ Server (Staffel)"), true)) return 1;

    // The Sets submenu open beside the list's menu.
    QMenu& menu = *window.widgets().row_menu;
    QTreeWidgetItem* row = row_named(tree, kneeboard);
    if (!row) return 1;
    select_only(tree, {kneeboard});
    tree.customContextMenuRequested(tree.visualItemRect(row).center() + QPoint(40, 0));
    wait_for([] { return false; }, 100);
    QMenu* sets = entry(menu, QStringLiteral("Sets"))->menu();
    menu.setActiveAction(entry(menu, QStringLiteral("Sets")));
    sets->popup(menu.pos() + menu.actionGeometry(entry(menu, QStringLiteral("Sets"))).topRight());
    wait_for([] { return false; }, 100);
    if (!save(with_menu(window, {&menu, sets}), argv[5])) return 1;
    sets->close();
    menu.close();

    if (!run_entry(window, QStringLiteral("▶ Einzelspieler"), true)) return 1;
    if (!run_entry(window, QStringLiteral("Vor dem Spiel-Update: alle deaktivieren"), false)) return 1;
    simulate_update_while_parked(window);
    window.widgets().log_text->clear();
    if (!run_entry(window, QStringLiteral("Nach dem Spiel-Update: wieder aktivieren"), false)) return 1;
    tree.clearSelection();
    // The whole log of the unpark: it fits the area, from its first line.
    window.widgets().log_text->verticalScrollBar()->setValue(0);
    wait_for([] { return false; }, 100);
    return save(window.grab().toImage(), argv[6]) ? 0 : 1;
}
