// Builds the window in the current folder (reading its varnholt.json), activates one container
// through it, and saves it in the dark and the light palette; then, after a game update took one
// link of "Kneeboard Charts F-16C", checks that container and saves the window with the list's
// menu open: render_window DARK.png LIGHT.png MENU-DARK.png MENU-LIGHT.png
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <functional>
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

// The window with its menu drawn where it opened over the list.
QImage with_menu(varnholt::Varnholt& window) {
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    const QPoint at = window.mapFromGlobal(window.widgets().row_menu->pos()) * image.devicePixelRatio();
    painter.drawPixmap(at, window.widgets().row_menu->grab());
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: render_window DARK.png LIGHT.png MENU-DARK.png MENU-LIGHT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    varnholt::Varnholt window;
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
    return 0;
}
