/*
 * Checks the theme toggle: a start is always dark, each press switches the mode and flips the
 * button's label, and a new window starts dark again. It also checks that each palette colours
 * exactly its widgets. Pixels are sampled from grabbed images and palette roles are read, for the
 * dark palette first and then the light one. Finally it compares images of the widgets the
 * palettes must leave alone across both modes.
 */
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

// Renders the widget off screen and reads one pixel in its own coordinates.
QColor pixel(QWidget& w, QPoint at) { return w.grab().toImage().pixelColor(at); }
// Samples 3 pixels in from the bottom-right corner, clear of borders, where only the background
// shows.
QColor corner(QWidget& w) { return pixel(w, QPoint(w.width() - 3, w.height() - 3)); }
// The colour of the widget's own foreground role, that is, its text colour.
QColor text_colour(const QWidget& w) { return w.palette().color(w.foregroundRole()); }

// One theme's colours as hex strings for QColor. `btn_refresh` also serves as the expected colour
// of the list header's Button role.
struct Expected {
    const char* bg;
    const char* fg;
    const char* labelframe;
    const char* tree_bg;
    const char* tree_fg;
    const char* log_bg;
    const char* btn_refresh;
};

using WindowThemeTest = WindowTest;

TEST_F(WindowThemeTest, StartsDarkAndEachPressSwitches) {
    Varnholt& w = open();
    EXPECT_TRUE(w.in_dark_mode());
    // In dark mode the button offers the other mode.
    EXPECT_EQ(ui().btn_theme->text(), "☀️ Light Mode");
    ui().btn_theme->click();
    EXPECT_FALSE(w.in_dark_mode());
    EXPECT_EQ(ui().btn_theme->text(), "🌙 Dark Mode");
    // The accessible name follows the label.
    EXPECT_EQ(ui().btn_theme->accessibleName(), "🌙 Dark Mode");
    ui().btn_theme->click();
    EXPECT_TRUE(w.in_dark_mode());
    EXPECT_EQ(ui().btn_theme->text(), "☀️ Light Mode");

    // It switches to light before reopening, so the dark start below shows the mode is not carried
    // over to a new window.
    ui().btn_theme->click();
    open();  // a new start
    EXPECT_TRUE(window->in_dark_mode());
    EXPECT_EQ(ui().btn_theme->text(), "☀️ Light Mode");
}

TEST_F(WindowThemeTest, PalettesColourExactlyTheirWidgets) {
    write_tree(dir.path(), {"root/A/a.lua", "root/B/b.lua"});
    write_settings(settings_json("", "", dir.str("root"), "D:\\\\Game"));
    Varnholt& w = open();
    // A selected row puts the selection highlight into the untouched images, so its look is
    // compared across themes as well.
    ui().tree->topLevelItem(0)->setSelected(true);
    auto& path_block = *w.findChild<QGroupBox*>();
    auto& label = *w.findChild<QLabel*>();
    auto& top_bar = *ui().btn_theme->parentWidget();
    // Keeps the last visible scroll bar found; the assert makes sure one is shown.
    QScrollBar* scroll = nullptr;
    for (QScrollBar* b : w.findChildren<QScrollBar*>())
        if (b->isVisible()) scroll = b;
    ASSERT_NE(scroll, nullptr);

    // Everything the palettes leave alone, as Fusion draws it.
    QWidget* selected_row = ui().tree->viewport();
    const QRect row = ui().tree->visualItemRect(ui().tree->topLevelItem(0));
    // Grabs every widget the palettes must not change. It is called once in dark and once in light
    // mode, and the images are compared pairwise.
    const auto untouched = [&] {
        std::vector<QImage> images;
        for (QWidget* x : std::initializer_list<QWidget*>{&entry("📂 Quelle (Root Mods):"), &button("Durchsuchen"),
                                                         scroll, ui().progress, &button("▶ AKTIVIEREN"),
                                                         &button("⏹ DEAKTIVIEREN")})
            images.push_back(x->grab().toImage());
        // Only a 20-pixel strip at the left of the selected row is grabbed.
        images.push_back(selected_row->grab(QRect(row.left(), row.top(), 20, row.height())).toImage());
        return images;
    };
    const std::vector<QImage> dark_untouched = untouched();

    // The order matters: the window starts dark, so the dark colours come first and the toggle at
    // the loop's end moves on to light.
    const Expected palettes[] = {
        {"#1a1a1a", "#efefef", "#4a90e2", "#252525", "#dcdcdc", "#121212", "#444"},
        {"#f0f0f0", "#1a1a1a", "#005bb7", "#ffffff", "#1a1a1a", "#e0e0e0", "#ccc"},
    };
    for (const Expected& p : palettes) {
        SCOPED_TRACE(p.bg);
        EXPECT_EQ(pixel(w, QPoint(3, 3)), QColor(p.bg)) << "window";
        EXPECT_EQ(pixel(top_bar, QPoint(3, 3)), QColor(p.bg)) << "plain frame";
        // Beside the caption; inside its border Fusion lays a faint tint of its own over the colour.
        EXPECT_EQ(pixel(path_block, QPoint(path_block.width() - 3, 3)), QColor(p.bg)) << "labelled frame";
        EXPECT_EQ(text_colour(path_block), QColor(p.labelframe));
        EXPECT_EQ(pixel(label, QPoint(label.width() - 1, 0)), QColor(p.bg)) << "label";
        EXPECT_EQ(text_colour(label), QColor(p.fg));
        EXPECT_EQ(corner(*ui().tree->viewport()), QColor(p.tree_bg)) << "list's empty area";
        EXPECT_EQ(ui().tree->palette().color(QPalette::Text), QColor(p.tree_fg));
        // The list header's button colour is the same one the buttons use.
        EXPECT_EQ(ui().tree->header()->palette().color(QPalette::Button), QColor(p.btn_refresh));
        EXPECT_EQ(ui().tree->header()->palette().color(QPalette::ButtonText), QColor(p.fg));
        EXPECT_EQ(corner(*ui().log_text->viewport()), QColor(p.log_bg)) << "log area";
        EXPECT_EQ(ui().log_text->palette().color(QPalette::Text), QColor(p.fg));
        for (QPushButton* b : {ui().btn_theme, ui().btn_refresh}) {
            // The pixel at (2, 2) lies inside the button's face.
            EXPECT_EQ(pixel(*b, QPoint(2, 2)), QColor(p.btn_refresh)) << b->text().toStdString();
            EXPECT_EQ(text_colour(*b), QColor(p.fg));
        }
        // After the second entry, this toggle leaves the window dark again.
        w.toggle_theme();
    }

    // The window is toggled back to light so `light_untouched` can be set against the dark images
    // taken before the loop.
    w.toggle_theme();  // light again
    EXPECT_FALSE(w.in_dark_mode());
    const std::vector<QImage> light_untouched = untouched();
    // The index in the message names the widget, in the order `untouched` grabs them, with the row
    // strip last.
    for (std::size_t i = 0; i < dark_untouched.size(); ++i) EXPECT_EQ(dark_untouched[i], light_untouched[i]) << i;
}

}  // namespace
}  // namespace varnholt::test
