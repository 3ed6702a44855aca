// Builds the window in the current folder (reading its varnholt.json), gives it a few log
// lines, and saves it in the dark and the light palette: render_window DARK.png LIGHT.png
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTreeWidget>
#include <cstdio>

#include "app/varnholt.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_window DARK.png LIGHT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    varnholt::Varnholt window;
    window.log("Link Mod: Kneeboard Charts F-16C", "link");
    window.log("Vorgang abgeschlossen.", "success");
    window.log("Fehler bei options.lua: Cannot rename (example)", "error");
    window.show();
    if (window.tree->topLevelItemCount() > 1) window.tree->topLevelItem(1)->setSelected(true);

    for (int i = 1; i <= 2; ++i) {
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        if (!image.save(QString::fromLocal8Bit(argv[i]), "PNG", 9)) {
            std::fprintf(stderr, "cannot write %s\n", argv[i]);
            return 1;
        }
        window.toggle_theme();
    }
    return 0;
}
