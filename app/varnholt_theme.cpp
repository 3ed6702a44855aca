#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTreeWidget>

#include "nearest_font.h"
#include "varnholt.h"

namespace varnholt {

namespace {

constexpr int log_lines = 8;

// Eight lines of the log's font, its padding and its frame: the frame width depends on the
// style sheet, so this is worked out again after each palette change.
void fit_log_height(QPlainTextEdit& log) {
    log.ensurePolished();
    const int text = QFontMetrics(log.font()).lineSpacing() * log_lines;
    const int padding = 2 * static_cast<int>(log.document()->documentMargin());
    log.setFixedHeight(text + padding + 2 * log.frameWidth());
}

}  // namespace

void Varnholt::setup_styles() {
    // Fusion is Qt's flattest built-in look; every widget that the palettes leave alone keeps it.
    style = QApplication::setStyle(QStringLiteral("Fusion"));
    // With Fusion's own colours too: the system's (a dark mode, say) would leave the entries'
    // text in the colour of their background.
    QApplication::setPalette(style->standardPalette());
#ifdef Q_OS_WIN
    // And in a face that is installed (on Linux, fontconfig finds one for any name by itself).
    QApplication::setFont(interface_font(QApplication::font(), QFontDatabase::families()));
#endif
}

void Varnholt::apply_theme() {
    const Palette& p = themes.at(dark_mode ? "dark" : "light");
    setStyleSheet(window_style_sheet(p));

    // The headings through their palette rather than a style sheet, so that Fusion still
    // draws them (and a heading under the mouse) itself.
    QHeaderView* header = tree->header();
    QPalette heading = header->palette();
    heading.setColor(QPalette::Button, QColor(p.btn_refresh));
    heading.setColor(QPalette::ButtonText, QColor(p.fg));
    header->setPalette(heading);

    // The list's menu likewise, in the colours of the rows.
    QPalette menu = row_menu->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        menu.setColor(role, QColor(p.tree_bg));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        menu.setColor(QPalette::Active, role, QColor(p.tree_fg));  // disabled entries keep their grey
        menu.setColor(QPalette::Inactive, role, QColor(p.tree_fg));
    }
    menu.setColor(QPalette::Highlight, QColor(p.labelframe));
    menu.setColor(QPalette::HighlightedText, QColor(Qt::white));
    row_menu->setPalette(menu);
    // Its submenus are windows of their own, which take no palette from it.
    for (QMenu* submenu : row_menu->findChildren<QMenu*>()) submenu->setPalette(menu);

    btn_theme->setText(dark_mode ? QStringLiteral("☀️ Light Mode") : QStringLiteral("🌙 Dark Mode"));
    btn_theme->setAccessibleName(btn_theme->text());
    btn_theme->setStyleSheet(plain_button_style_sheet(p.btn_refresh, p.fg, 10));
    btn_refresh->setStyleSheet(plain_button_style_sheet(p.btn_refresh, p.fg, 15));
    fit_log_height(*log_text);
}

void Varnholt::toggle_theme() {
    dark_mode = !dark_mode;
    apply_theme();
}

}  // namespace varnholt
