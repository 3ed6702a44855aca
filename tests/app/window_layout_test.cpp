/*
 * Checks the main window as the fixture's open() shows it: which blocks it has, their texts and
 * accessible names, their order from top to bottom and their widths, where extra size goes after a
 * resize, how the list's three columns share changes of width, and the log area's font and height.
 * Each test calls open() first and reads widgets through ui(). After any w.resize(), settle() runs
 * before sizes are read, so that the layout has applied the new size.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextDocument>

#include "settings/settings_file.h"
#include "window_fixture.h"

namespace varnholt::test {
namespace {

// The four labels of the path grid, in row order. The same strings are expected as the entries'
// accessible names, and entry() looks an entry up by them in the second test.
const QString labels[] = {"📂 Quelle (Saved Games Mods):", "🎮 Ziel (Saved Games/DCS/...):", "📂 Quelle (Root Mods):",
                          "🕹️ Ziel (DCS Hauptordner):"};

// Gives the top edge in window coordinates, so that widgets in different nested layouts can be
// compared for vertical order.
int top_of(const QWidget& w, const QWidget& window) { return w.mapTo(&window, QPoint(0, 0)).y(); }

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, ShowsTheSixBlocksTopToBottomWithTheirTexts) {
    Varnholt& w = open();
    EXPECT_EQ(w.windowTitle(), "Varnholt (Zimbrel Style)");
    EXPECT_EQ(w.size(), QSize(1150, 850));

    // findChild takes the first QGroupBox in the window's child tree, and this test expects that
    // to be the path block.
    auto* path_block = w.findChild<QGroupBox*>();
    ASSERT_NE(path_block, nullptr);
    EXPECT_EQ(path_block->title(), " MOD-PFADE (CONTAINER STRUKTUR) ");
    auto* grid = path_block->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < 4; ++row) {
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
        auto* edit = qobject_cast<QLineEdit*>(grid->itemAtPosition(row, 1)->widget());
        auto* choose = qobject_cast<QPushButton*>(grid->itemAtPosition(row, 2)->widget());
        ASSERT_TRUE(label && edit && choose) << row;
        EXPECT_EQ(label->text(), labels[row]);
        EXPECT_EQ(edit->accessibleName(), labels[row]);
        // Converts the key with its explicit size instead of as a null-terminated string. Writing
        // it into the row's entry lets the next check prove that w.var for the same key reads the
        // same widget, so row order and key order line up.
        const QString key = QString::fromUtf8(PATH_KEYS[row].data(), static_cast<int>(PATH_KEYS[row].size()));
        edit->setText(key);
        EXPECT_EQ(w.var(PATH_KEYS[row]).text(), key) << "the entry of row " << row << " is bound to its key";
        EXPECT_EQ(choose->text(), "Durchsuchen");
        EXPECT_EQ(choose->accessibleName(), "Durchsuchen");
    }

    const QStringList headings{"STATUS", "KATEGORIE", "MOD-CONTAINER"};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ui().tree->headerItem()->text(c), headings[c]);

    QPushButton& link = button("▶ AKTIVIEREN");
    QPushButton& unlink = button("⏹ DEAKTIVIEREN");
    EXPECT_EQ(ui().btn_theme->text(), "☀️ Light Mode");
    EXPECT_EQ(ui().btn_refresh->text(), "🔄 REFRESH");
    // These four buttons share flat styling and an accessible name equal to their visible text.
    for (QPushButton* b : {&link, &unlink, ui().btn_theme, ui().btn_refresh}) {
        EXPECT_TRUE(b->isFlat());
        EXPECT_EQ(b->accessibleName(), b->text());
    }
    EXPECT_TRUE(link.font().bold());
    EXPECT_EQ(link.font().pointSize(), 10);
    EXPECT_EQ(ui().tree->accessibleName(), "Mod-Container");
    EXPECT_EQ(ui().progress->accessibleName(), "Fortschritt");
    EXPECT_EQ(ui().log_text->accessibleName(), "Protokoll");
    EXPECT_FALSE(ui().progress->isTextVisible());
    EXPECT_EQ(ui().progress->value(), 0);

    // Top to bottom, each spanning the width between its margins.
    const std::vector<const QWidget*> blocks{ui().btn_theme, path_block, ui().tree,
                                             ui().progress, &link, ui().log_text};
    // Each block's top must lie strictly below the previous one's, in the order listed; the
    // streamed index names the failing pair.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_LT(top_of(*blocks[i - 1], w), top_of(*blocks[i], w)) << i;
    // The 30 is a 15-pixel margin on each side; the theme button's right edge at 1150 - 15 shows
    // it is right-aligned against that margin.
    EXPECT_EQ(path_block->geometry().width(), 1150 - 30);
    EXPECT_EQ(ui().progress->width(), 1150 - 30);
    EXPECT_EQ(ui().log_text->width(), 1150 - 30);
    EXPECT_EQ(ui().btn_theme->mapTo(&w, QPoint(ui().btn_theme->width(), 0)).x(), 1150 - 15);
    EXPECT_LT(link.mapTo(&w, QPoint(0, 0)).x(), unlink.mapTo(&w, QPoint(0, 0)).x());
    // Refresh starts right of unlink's right edge, so the row reads link, unlink, then refresh.
    EXPECT_GT(ui().btn_refresh->mapTo(&w, QPoint(0, 0)).x(), unlink.mapTo(&w, QPoint(unlink.width(), 0)).x());
}

TEST_F(WindowLayoutTest, ExtraHeightGoesToTheListAndExtraWidthToTheEntries) {
    Varnholt& w = open();
    QLineEdit& first = entry(labels[0]);
    // A lambda, so that the same six widgets are measured before and after the resize;
    // findChild<QLabel*> takes the first label found.
    const auto sizes = [&] {
        return std::vector<QSize>{ui().tree->size(), ui().log_text->size(), ui().progress->size(), first.size(),
                                  button("Durchsuchen").size(), w.findChild<QLabel*>()->size()};
    };
    const std::vector<QSize> before = sizes();
    w.resize(1350, 1050);
    settle();
    const std::vector<QSize> after = sizes();
    // Only the list takes the 200 extra pixels of height. The list, log, progress bar and entry
    // each take all 200 extra pixels of width, while the button and the label keep their size.
    EXPECT_EQ(after[0], before[0] + QSize(200, 200));  // the list
    EXPECT_EQ(after[1], before[1] + QSize(200, 0));    // the log
    EXPECT_EQ(after[2], before[2] + QSize(200, 0));    // the progress bar
    EXPECT_EQ(after[3], before[3] + QSize(200, 0));    // an entry
    EXPECT_EQ(after[4], before[4]);                     // its "Durchsuchen"
    EXPECT_EQ(after[5], before[5]);                     // its label
}

TEST_F(WindowLayoutTest, ColumnsShareEveryChangeOfWidthEqually) {
    Varnholt& w = open();
    QHeaderView& header = *ui().tree->header();
    const auto widths = [&] {
        return std::vector<int>{header.sectionSize(0), header.sectionSize(1), header.sectionSize(2)};
    };
    EXPECT_FALSE(ui().tree->rootIsDecorated());
    EXPECT_EQ(ui().tree->columnCount(), 3);
    EXPECT_EQ(ui().tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(header.sectionsClickable());
    EXPECT_EQ(header.defaultAlignment(), Qt::AlignCenter);
    EXPECT_EQ(header.minimumSectionSize(), 20);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(header.sectionResizeMode(c), QHeaderView::Interactive);

    // At the start size the list is wider than 120 + 150 + 500: each column got a third of the rest.
    const int viewport = ui().tree->viewport()->width();
    // 770 is 120 + 150 + 500, the columns' base widths; the viewport must be wider for there to be
    // a rest to share. Example: with a 1070 viewport the rest is 300, so the columns are 220, 250
    // and 600.
    ASSERT_GT(viewport, 770);
    std::vector<int> start = widths();
    EXPECT_EQ(start[0] + start[1] + start[2], viewport);
    // Rounding can leave one column a pixel off its share, hence EXPECT_NEAR.
    const int share = start[0] - 120;
    EXPECT_NEAR(start[1] - 150, share, 1);
    EXPECT_NEAR(start[2] - 500, share, 1);

    // A border dragged by the user stays; the next change of width is shared on top of it.
    header.resizeSection(2, 300);
    // After the drag sets column 2 to 300, widening the window by 90 is expected to add 30 to each
    // column. Narrowing it by 60 then takes 20 from each, leaving +10.
    w.resize(1150 + 90, 850);
    settle();
    EXPECT_EQ(widths(), (std::vector<int>{start[0] + 30, start[1] + 30, 300 + 30}));
    w.resize(1150 + 90 - 60, 850);
    settle();
    EXPECT_EQ(widths(), (std::vector<int>{start[0] + 10, start[1] + 10, 300 + 10}));
}

TEST_F(WindowLayoutTest, LogAreaIsEightLinesOfMonospaceWithoutScrollBar) {
    open();
    QPlainTextEdit& log = *ui().log_text;
    EXPECT_TRUE(log.isReadOnly());
    EXPECT_EQ(log.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(log.wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(log.document()->documentMargin(), 10);
    EXPECT_TRUE(QFontInfo(log.font()).fixedPitch());
    EXPECT_EQ(log.font().pointSize(), 9);
    const int line = QFontMetrics(log.font()).lineSpacing();
    // The viewport height minus the 10-pixel document margin at top and bottom must equal exactly
    // eight line spacings of the log font.
    EXPECT_EQ(log.viewport()->height() - 2 * 10, 8 * line);
}

}  // namespace
}  // namespace varnholt::test
