// The window's widgets, top to bottom: top bar, path block, list, progress bar, button row, log.
#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "column_sharing.h"
#include "entry_labels.h"
#include "frame_paced_progress_bar.h"
#include "mod_rows.h"
#include "nearest_font.h"
#include "settings/path_table.h"
#include "settings/settings_file.h"
#include "varnholt.h"

namespace varnholt {

namespace {

// Places `block` in the window's column with space around it (margins are outside a widget).
void add_block(QVBoxLayout& column, QWidget* block, int left_right, int top_bottom, int stretch = 0) {
    // The margins go on a wrapping layout because a widget's own margins lie inside it. Of the
    // blocks build_ui adds, only the list's passes a stretch, so the list alone takes extra
    // height.
    auto* around = new QVBoxLayout;
    around->setContentsMargins(left_right, top_bottom, left_right, top_bottom);
    around->addWidget(block);
    column.addLayout(around, stretch);
}

// The accessible name is the text at creation. For the theme button, which starts empty,
// apply_theme sets it again.
QPushButton* plain_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAccessibleName(text);
    return button;
}

}  // namespace

// Builds every widget that apply_theme later dereferences (row_menu, btn_theme, btn_refresh,
// log_text), so apply_theme must come after this.
void Varnholt::build_ui() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    // No margins or spacing in the column itself: every gap comes from add_block.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    add_block(*column, build_top_bar(), 15, 5);
    add_block(*column, build_path_block(), 15, 10);
    add_block(*column, build_list_block(), 15, 0, 1);

    // A percentage from 0 to 100 with its text hidden: the bar alone shows progress.
    progress = new FramePacedProgressBar(central);
    progress->setOrientation(Qt::Horizontal);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setAccessibleName(QStringLiteral("Fortschritt"));
    add_block(*column, progress, 15, 10);

    // No surrounding space here, because the button row's own layout already has margins of 10.
    add_block(*column, build_button_row(), 0, 0);
    add_block(*column, build_log_area(), 15, 10);

    setCentralWidget(central);
}

// The stretch before the theme button pushes it to the right edge.
QWidget* Varnholt::build_top_bar() {
    auto* bar = new QFrame;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    btn_theme = plain_button(QString(), bar);  // text and colours come from apply_theme
    connect(btn_theme, &QPushButton::clicked, this, &Varnholt::toggle_theme);
    row->addWidget(btn_theme);
    return bar;
}

QWidget* Varnholt::build_path_block() {
    auto* block = new QGroupBox(QStringLiteral(" MOD-PFADE (CONTAINER STRUKTUR) "));
    // The caption's font is the group box's own; the rows inside keep the window's.
    block->setFont(nearest_font(QStringLiteral("Segoe UI"), 10, true));
    auto* inner = new QWidget(block);
    // With every property marked as resolved, the inner widget keeps the application font instead
    // of inheriting the group box's bold caption font.
    QFont window_font = QApplication::font();
    window_font.setResolveMask(QFont::AllPropertiesResolved);
    inner->setFont(window_font);
    auto* outer = new QVBoxLayout(block);
    outer->setContentsMargins(15, 15, 15, 15);
    outer->addWidget(inner);

    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);  // the entries' margins, left and right
    grid->setVerticalSpacing(0);
    int row = 0;
    // One grid row per path key, holding a label, an entry bound to a PathValue that vars keeps
    // under the key, and a browse button.
    for (const std::string_view key : PATH_KEYS) {
        const QString text = QString::fromUtf8(entry_label(key));
        auto* label = new QLabel(text, inner);
        label->setContentsMargins(0, 2, 0, 2);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);

        // The PathValue is parented to the window, not to the grid's widget.
        auto* value = new PathValue(QString::fromStdString(paths.text(key)), this);
        vars.emplace_back(std::string(key), value);
        auto* entry = new QLineEdit(inner);
        entry->setAccessibleName(text);
        value->bind(*entry);
        grid->addWidget(entry, row, 1);
        // Only now, with the first text in place: construction saves nothing.
        connect(value, &PathValue::changed, this, &Varnholt::save_config);

        auto* choose = new QPushButton(QStringLiteral("Durchsuchen"), inner);
        choose->setAccessibleName(choose->text());
        choose->setAccessibleDescription(text);  // the four buttons share one text
        // The captured value is owned by the window, so it lives as long as this connection.
        connect(choose, &QPushButton::clicked, this, [this, value] { browse(*value); });
        grid->addWidget(choose, row, 2);
        ++row;
    }
    // Only the entries' column takes extra width, so labels and buttons keep their natural size.
    grid->setColumnStretch(1, 1);
    return block;
}

// build_row_menu must run before the import entry and the sets menu, since both add to row_menu.
QWidget* Varnholt::build_list_block() {
    auto* block = new QFrame;
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    tree = new QTreeWidget(block);
    tree->setAccessibleName(QStringLiteral("Mod-Container"));
    tree->setColumnCount(column_count);
    tree->setHeaderLabels({QStringLiteral("STATUS"), QStringLiteral("KATEGORIE"), QStringLiteral("MOD-CONTAINER")});
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    // Every row is one line of text: the view need not measure each row to lay them out.
    tree->setUniformRowHeights(true);
    tree->setSortingEnabled(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Hidden because tree_scroll_, added below, stands in for it.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = tree->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Starting widths of 120, 150 and 500 pixels, which stay resizable by hand.
    header->resizeSection(status_column, 120);
    header->resizeSection(cat_column, 150);
    header->resizeSection(name_column, 500);
    new ColumnSharing(*tree);
    build_row_menu();
    build_import_entry();
    build_sets_menu();
    row->addWidget(tree, 1);

    // The list's own bar stays hidden; this one, at the right edge of the block, mirrors it.
    tree_scroll_ = new QScrollBar(Qt::Vertical, block);
    tree_scroll_->setAccessibleName(QStringLiteral("Mod-Container Bildlauf"));
    QScrollBar* inner = tree->verticalScrollBar();
    // The sync runs both ways without looping: a scroll bar emits valueChanged only when its value
    // actually changes.
    tree_scroll_->setRange(inner->minimum(), inner->maximum());
    connect(inner, &QScrollBar::rangeChanged, tree_scroll_, &QScrollBar::setRange);
    connect(inner, &QScrollBar::valueChanged, tree_scroll_, &QScrollBar::setValue);
    connect(tree_scroll_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // The list sets its page step just after its range: take it over once that is done.
    connect(
        inner, &QScrollBar::rangeChanged, this, [this, inner] { tree_scroll_->setPageStep(inner->pageStep()); },
        Qt::QueuedConnection);
    row->addWidget(tree_scroll_);
    return block;
}

// Each action button has 5 pixels on either side, so 10 separate the two. The stretch pushes
// REFRESH to the right edge.
QWidget* Varnholt::build_button_row() {
    auto* bar = new QFrame;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);

    const QFont action_font = nearest_font(QStringLiteral("Arial"), 10, true);
    const auto action_button = [&](const QString& text, const char* colour) {
        QPushButton* button = plain_button(text, bar);
        button->setFont(action_font);
        // These two keep their fixed colours in both themes; only the theme and refresh buttons
        // are restyled by apply_theme.
        button->setStyleSheet(plain_button_style_sheet(QString::fromLatin1(colour), QStringLiteral("white"), 20));
        row->addSpacing(5);
        row->addWidget(button);
        row->addSpacing(5);
        return button;
    };
    connect(action_button(QStringLiteral("▶ AKTIVIEREN"), "#2e7d32"), &QPushButton::clicked, this,
            &Varnholt::start_link);
    connect(action_button(QStringLiteral("⏹ DEAKTIVIEREN"), "#c62828"), &QPushButton::clicked, this,
            &Varnholt::start_unlink);
    row->addStretch(1);

    btn_refresh = plain_button(QStringLiteral("🔄 REFRESH"), bar);  // colours come from apply_theme
    connect(btn_refresh, &QPushButton::clicked, this, &Varnholt::refresh_all);
    row->addWidget(btn_refresh);
    return bar;
}

// Appending goes through a cursor in append_log_line, which read-only does not block. The height
// is set by apply_theme through fit_log_height.
QPlainTextEdit* Varnholt::build_log_area() {
    log_text = new QPlainTextEdit;
    log_text->setObjectName(QStringLiteral("log_text"));
    log_text->setAccessibleName(QStringLiteral("Protokoll"));
    log_text->setFont(nearest_font(QStringLiteral("Consolas"), 9, false, true));
    log_text->setReadOnly(true);
    // Without scroll bars, the view relies on append_log_line scrolling to the end after each
    // line.
    log_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping anywhere keeps long paths without spaces inside the width.
    log_text->setWordWrapMode(QTextOption::WrapAnywhere);
    log_text->document()->setDocumentMargin(10);  // the inner padding
    return log_text;
}

}  // namespace varnholt
