#pragma once

#include <QString>
#include <map>
#include <string>

namespace varnholt {

// The seven colours of one palette, as the toolkit's colour texts.
struct Palette {
    QString bg;           // window, frames, labelled frames and their captions, labels
    QString fg;           // labels, list headings, log area, theme and refresh buttons (text)
    QString labelframe;   // labelled frames and their captions (text)
    QString tree_bg;      // list rows and the list's empty area
    QString tree_fg;      // list rows (text)
    QString log_bg;       // log area
    QString btn_refresh;  // theme and refresh buttons, list headings (background)
};

// "dark" and "light".
std::map<std::string, Palette> make_themes();

// The window-wide rules of a palette. Each rule names its widget class exactly: labels,
// lists and text views are frames too, so the rule for plain frames is a class selector
// (".QFrame") that reaches no subclass.
QString window_style_sheet(const Palette& p);

// The look of a plain push button: flat, in these colours, with this inner padding.
QString plain_button_style_sheet(const QString& background, const QString& text, int padding);

}  // namespace varnholt
