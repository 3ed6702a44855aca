/*
 * Checks how a scan fills the container list from the two source and destination pairs. It covers
 * which rows appear, their order and status text, and what happens when a path is empty, missing
 * or a file, or when a file-system call fails. One fixed tree is written under the test folder. A
 * parameterized test sets the four path entries and calls refresh_all, then compares rows() with
 * strings of the form status|pair|name. Other tests check row colours, fonts and height, the
 * clearing of the selection at a rescan, the refresh being ignored while a job runs, and the outer
 * scroll bar mirroring the list's.
 */
#include <QFont>
#include <QScrollBar>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

using Op = FaultyFileSystem::Op;
using Rows = std::vector<std::string>;

// One fixture for every case: two source folders, two game folders, and a few odd things.
//   sg:   containers B, a, b, Z (upper case first), é and 😀 (beyond the BMP, so last), a plain
//         file, and containers whose probed counterpart is a link into another container
//         (Linked), a broken link (Broken), an ordinary file (Plain) or missing (a, b, ...).
//   root: Shader (linked), Empty (no file at all).
const Tree fixture{
    "sg/b/x.lua", "sg/B/x.lua", "sg/a/x.lua", "sg/Z/x.lua", "sg/é/x.lua", "sg/😀/x.lua", "sg/readme.txt",
    "sg/Linked/l.lua", "sg/Broken/k.lua", "sg/Plain/p.lua",
    "game_sg/l.lua->../elsewhere/l.lua", "elsewhere/l.lua", "game_sg/k.lua->../gone/k.lua", "game_sg/p.lua",
    "root/Shader/Bin/s.fx", "root/Empty/Sub/", "game_root/Bin/s.fx->../../root/Shader/Bin/s.fx",
    "file.txt",
};

// Upper case comes before lower case, é after both, and 😀 last. The plain file readme.txt gives no
// row. Broken and Linked are active because their counterpart is a link, even a broken one. Plain,
// whose counterpart is an ordinary file, and the containers with no counterpart are ready.
const Rows sg_rows{"○ BEREIT|SavedGames|B",      "● AKTIV|SavedGames|Broken", "● AKTIV|SavedGames|Linked",
                   "○ BEREIT|SavedGames|Plain",  "○ BEREIT|SavedGames|Z",     "○ BEREIT|SavedGames|a",
                   "○ BEREIT|SavedGames|b",      "○ BEREIT|SavedGames|é",     "○ BEREIT|SavedGames|😀"};
const Rows root_rows{"○ BEREIT|DCS Root|Empty", "● AKTIV|DCS Root|Shader"};

// SavedGames rows come before DCS Root rows.
Rows both() {
    Rows all = sg_rows;
    all.insert(all.end(), root_rows.begin(), root_rows.end());
    return all;
}

// The SavedGames rows with every counterpart missing.
Rows sg_rows_ready() {
    Rows all;
    // Replaces the status text before the first '|': for example, "● AKTIV|SavedGames|Linked"
    // becomes "○ BEREIT|SavedGames|Linked".
    for (std::string row : sg_rows) all.push_back(row.replace(0, row.find('|'), "○ BEREIT"));
    return all;
}

struct ScanCase {
    const char* what;
    std::vector<std::string> texts;  // src_sg, dst_sg, src_root, dst_root; "@x" is x in the fixture
    Rows rows;
};

// Gives googletest the case's description for its output.
void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.what; }

class WindowScanTest : public WindowTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(WindowScanTest, ListsBothPairsInOrderWithTheirStates) {
    const ScanCase& c = GetParam();
    write_tree(dir.path(), fixture);
    Varnholt& w = open();
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& t = c.texts[i];
        // "@x" becomes the fixture path of x; any other text, including "", is used as it stands.
        w.var(PATH_KEYS[i]).set_text(QString::fromStdString(t.starts_with('@') ? dir.str(t.substr(1)) : t));
    }
    w.refresh_all();
    EXPECT_EQ(rows(), c.rows) << c.what;
}

// A missing, empty or file source drops the SavedGames pair entirely. A destination that does not
// exist keeps the pair's rows, all ready. An empty destination text drops its pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowScanTest,
    ::testing::Values(ScanCase{"both pairs", {"@sg", "@game_sg", "@root", "@game_root"}, both()},
                      ScanCase{"destination need not exist", {"@sg", "@nowhere", "", ""},
                               sg_rows_ready()},
                      ScanCase{"empty source text", {"", "@game_sg", "@root", "@game_root"}, root_rows},
                      ScanCase{"missing source", {"@nowhere", "@game_sg", "@root", "@game_root"}, root_rows},
                      ScanCase{"source is a file", {"@file.txt", "@game_sg", "@root", "@game_root"}, root_rows},
                      ScanCase{"empty destination text", {"@sg", "@game_sg", "@root", ""}, sg_rows}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(WindowTest, RowsCarryTheirIdTagAndHeight) {
    write_tree(dir.path(), fixture);
    write_settings(settings_json("", "", dir.str("root"), dir.str("game_root")));
    Varnholt& w = open();
    ASSERT_EQ(rows(), root_rows);
    QTreeWidgetItem& free = *ui().tree->topLevelItem(0);
    QTreeWidgetItem& active = *ui().tree->topLevelItem(1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(free.foreground(c).color(), QColor("#95a5a6")) << c;
        // Ready rows set no FontRole and so keep the list's font; active rows are bold at 10
        // points.
        EXPECT_FALSE(free.data(c, Qt::FontRole).isValid()) << "the list's own font";
        EXPECT_EQ(active.foreground(c).color(), QColor("#2ecc71")) << c;
        EXPECT_TRUE(active.font(c).bold());
        EXPECT_EQ(active.font(c).pointSize(), 10);
    }
    EXPECT_EQ(free.textAlignment(0), Qt::AlignCenter);
    EXPECT_EQ(ui().tree->visualItemRect(&free).height(), 28);

    active.setSelected(true);
    free.setSelected(true);
    // Shader was selected first, yet the ids come in list order.
    EXPECT_EQ(selected_ids(), (std::vector<std::string>{"DCS Root|Empty", "DCS Root|Shader"}));
    w.refresh_all();
    EXPECT_TRUE(ui().tree->selectedItems().isEmpty()) << "no row selected after a rescan";
    EXPECT_TRUE(selected_ids().empty());
}

TEST_F(WindowTest, RefreshWhileAJobRunsChangesNothing) {
    write_tree(dir.path(), {"root/A/a.lua"});
    write_settings(settings_json("", "", dir.str("root"), "D:\\\\Game"));
    Varnholt& w = open();
    // B is written after opening, so it can only show up through a rescan.
    write_tree(dir.path(), {"root/B/b.lua"});
    ui().tree->topLevelItem(0)->setSelected(true);
    // Setting the flag directly stands for a running job. The click then leaves both rows and
    // selection as they were; after the flag is cleared, the click rescans and B appears.
    w.running_flag() = true;
    ui().btn_refresh->click();
    EXPECT_EQ(rows(), (Rows{"○ BEREIT|DCS Root|A"}));
    EXPECT_EQ(selected_ids(), (std::vector<std::string>{"DCS Root|A"}));
    w.running_flag() = false;
    ui().btn_refresh->click();
    EXPECT_EQ(rows(), (Rows{"○ BEREIT|DCS Root|A", "○ BEREIT|DCS Root|B"}));
}

TEST_F(WindowTest, FailuresShowReadyOrDropOnlyTheirPair) {
    write_tree(dir.path(), fixture);
    write_settings(settings_json(dir.str("sg"), dir.str("game_sg"), dir.str("root"), dir.str("game_root")));
    // A listing failure on the first source drops the whole SavedGames pair, but the failed probe
    // only shows Shader as ready.
    fs.fail_on(Op::list_dir, "sg");     // the first source cannot be listed
    fs.fail_on(Op::is_symlink, "s.fx");  // Shader's probe fails
    open();
    EXPECT_EQ(rows(), (Rows{"○ BEREIT|DCS Root|Empty", "○ BEREIT|DCS Root|Shader"}));
}

TEST_F(WindowTest, ScrollBarFollowsTheListBothWays) {
    Tree many;
    // 60 containers named Mod100 to Mod159, enough that the list must scroll.
    for (int i = 0; i < 60; ++i) many.push_back("root/Mod" + std::to_string(100 + i) + "/a.lua");
    write_tree(dir.path(), many);
    write_settings(settings_json("", "", dir.str("root"), "D:\\\\Game"));
    Varnholt& w = open();
    QScrollBar* bar = nullptr;
    // Takes the last visible vertical bar found among the window's children; the checks below
    // compare it with the list's own bar.
    for (QScrollBar* b : w.findChildren<QScrollBar*>())
        if (b->isVisible() && b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    QScrollBar& inner = *ui().tree->verticalScrollBar();
    ASSERT_GT(inner.maximum(), 0);
    EXPECT_EQ(bar->maximum(), inner.maximum());
    EXPECT_EQ(bar->pageStep(), inner.pageStep());

    // Checks both directions: the bar moves the list, and scrolling the list moves the bar.
    bar->setValue(bar->maximum());
    EXPECT_EQ(inner.value(), inner.maximum()) << "the bar scrolls the list";
    ui().tree->scrollToTop();
    EXPECT_EQ(bar->value(), 0) << "the bar shows where the list is";
}

}  // namespace
}  // namespace varnholt::test
