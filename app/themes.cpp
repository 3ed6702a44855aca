/*
 * Defines the two named palettes and turns a palette into Qt style sheets for the window and for
 * flat push buttons.
 */
#include "themes.h"

namespace varnholt {

std::map<std::string, Palette> make_themes() {
    // Each braced list fills Palette's seven fields in declaration order: bg, fg, labelframe,
    // tree_bg, tree_fg, log_bg, btn_refresh.
    return {
        {"dark",
         {QStringLiteral("#1a1a1a"), QStringLiteral("#efefef"), QStringLiteral("#4a90e2"), QStringLiteral("#252525"),
          QStringLiteral("#dcdcdc"), QStringLiteral("#121212"), QStringLiteral("#444")}},
        {"light",
         {QStringLiteral("#f0f0f0"), QStringLiteral("#1a1a1a"), QStringLiteral("#005bb7"), QStringLiteral("#ffffff"),
          QStringLiteral("#1a1a1a"), QStringLiteral("#e0e0e0"), QStringLiteral("#ccc")}},
    };
}

QString window_style_sheet(const Palette& p) {
    // The six-string arg replaces %1 to %6 in one pass, so a colour text is never substituted
    // again; btn_refresh is not used here.
    return QStringLiteral(
               "QMainWindow { background-color: %1; }\n"
               ".QFrame { background-color: %1; }\n"
               "QGroupBox { background-color: %1; color: %3; }\n"
               "QGroupBox::title { background-color: %1; color: %3; }\n"
               "QLabel { background-color: %1; color: %2; }\n"
               "QTreeView { background-color: %4; color: %5; }\n"
               "QPlainTextEdit#log_text { background-color: %6; color: %2; }\n")
        .arg(p.bg, p.fg, p.labelframe, p.tree_bg, p.tree_fg, p.log_bg);
}

QString plain_button_style_sheet(const QString& background, const QString& text, int padding) {
    // The strings fill %1 and %2 first, then the int fills the lowest remaining marker, %3:
    // padding 12 gives "padding: 5px 12px".
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; padding: 5px %3px; }")
        .arg(background, text)
        .arg(padding);
}

}  // namespace varnholt
