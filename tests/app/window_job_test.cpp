#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <utility>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

using Op = FaultyFileSystem::Op;

class WindowJobTest : public WindowTest {
protected:
    // Two containers for the first pair, and one game file that A covers.
    void lay_out(const Tree& extra = {}) {
        Tree tree{"src/A/x.lua=A", "src/A/Sub/y.lua=A", "src/B/z.lua=B", "game/x.lua=game"};
        tree.insert(tree.end(), extra.begin(), extra.end());
        write_tree(dir.path(), tree);
        write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
    }
};

TEST_F(WindowJobTest, LinksTheSelectedRowsInOrderThenShowsThemActive) {
    lay_out();
    open();
    select_all();
    button("▶ AKTIVIEREN").click();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"🔗 Link Mod: A", "🔗 Link Mod: B", "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(read_tree(dir.path() / "game"),
              (Tree{"Sub/", "Sub/y.lua->" + dir.str("src/A/Sub/y.lua"), "x.lua->" + dir.str("src/A/x.lua"),
                    "x.lua.orig=game", "z.lua->" + dir.str("src/B/z.lua")}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"● AKTIV|SavedGames|A", "● AKTIV|SavedGames|B"}));
    EXPECT_TRUE(ui().tree->selectedItems().isEmpty());
    EXPECT_FALSE(window->running_flag());

    select_all();
    button("⏹ DEAKTIVIEREN").click();
    finish_job();
    EXPECT_EQ(read_tree(dir.path() / "game"), (Tree{"x.lua=game"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|SavedGames|A", "○ BEREIT|SavedGames|B"}));
    EXPECT_EQ(log_lines().at(3), "🔗 Unlink Mod: A");
}

TEST_F(WindowJobTest, ProgressMovesEveryTenthFileAndRestsAtZero) {
    Tree many;
    for (int i = 0; i < 25; ++i) many.push_back("src/Many/f" + std::to_string(i) + "=m");
    lay_out(many);
    open();
    std::vector<int> values;
    QObject::connect(ui().progress, &QProgressBar::valueChanged, [&values](int v) { values.push_back(v); });
    ui().tree->topLevelItem(2)->setSelected(true);
    window->start_link();
    finish_job();
    EXPECT_EQ(ui().progress->maximum(), 25);
    // The job does not wait for the bar: 10 may be overtaken by 20 before it shows.
    EXPECT_TRUE(values == (std::vector<int>{10, 20, 0}) || values == (std::vector<int>{20, 0}))
        << ::testing::PrintToString(values);
}

TEST_F(WindowJobTest, FilesAddedAfterPlanningRaiseTheMaximumWithTheValue) {
    lay_out({"src/Many/f0=m", "src/Many/f1=m", "src/Many/Sub/"});
    open();
    // Planning has counted 2 files; when the walk begins, 18 more appear in a folder it has
    // not listed yet.
    bool added = false;
    fs.before(Op::create_dirs, [&](const std::string&) {
        if (std::exchange(added, true)) return;
        for (int i = 0; i < 18; ++i) std::ofstream(dir.path() / "src/Many/Sub" / ("g" + std::to_string(i)));
    });
    std::vector<std::pair<int, int>> shown;  // value and maximum at each change of the value
    QObject::connect(ui().progress, &QProgressBar::valueChanged,
                     [&](int v) { shown.emplace_back(v, ui().progress->maximum()); });
    ui().tree->topLevelItem(2)->setSelected(true);
    window->start_link();
    finish_job();
    // The job does not wait for the bar: a value the next one overtook may not show.
    ASSERT_GE(shown.size(), 2U);
    EXPECT_EQ(std::vector(shown.end() - 2, shown.end()), (std::vector<std::pair<int, int>>{{20, 20}, {0, 20}}));
    for (const auto& [value, maximum] : shown) EXPECT_LE(value, maximum);
}

TEST_F(WindowJobTest, NoSelectionStartsNothingAndASecondStartIsRefused) {
    lay_out();
    open();
    window->start_link();
    window->start_unlink();
    EXPECT_FALSE(window->job_active());
    EXPECT_TRUE(ui().log_text->toPlainText().isEmpty());

    select_all();
    // The worker waits for this thread before it reads the paths, so the first job is
    // still running when the second start comes.
    window->start_link();
    window->start_unlink();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"⚠️ Ein Vorgang läuft bereits.", "🔗 Link Mod: A", "🔗 Link Mod: B",
                                  "✅ Vorgang abgeschlossen."}));
}

TEST_F(WindowJobTest, ClosingDuringAJobFinishesTheCurrentFileFirst) {
    Tree many;
    for (int i = 0; i < 20; ++i) many.insert(many.end(), {"src/A/f" + std::to_string(i) + "=mod", "game/f" + std::to_string(i) + "=game"});
    lay_out(many);

    // The first file is held halfway, its game file moved aside and its link not made yet,
    // until the closing window waits for it (or 20 s have passed: then the close never waited).
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool close_waits = false;
    fs.before(Op::create_file_symlink, [&](const std::string&) {
        std::unique_lock lock(mutex);
        if (std::exchange(holding, true)) return;
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return close_waits; });
    });
    int exit_status = -1;
    Tree game_at_exit;
    WindowHooks h = hooks();
    h.waiting_for_step = [&] {
        const std::lock_guard lock(mutex);
        close_waits = true;
        changed.notify_all();
    };
    h.exit = [&](int status) {
        exit_status = status;
        game_at_exit = read_tree(dir.path() / "game");
    };
    window = std::make_unique<Varnholt>(fs, h);
    window->show();
    ui().tree->topLevelItem(0)->setSelected(true);
    window->start_link();
    ASSERT_TRUE(wait_until([&] {
        const std::lock_guard lock(mutex);
        return holding;
    }));
    window->close();
    EXPECT_EQ(exit_status, 0);
    {
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(close_waits) << "the close did not wait for the file's steps";
    }
    // Every game file is at its name or, moved aside, has its link beside it; the one held
    // halfway at least was moved aside.
    int moved_aside = 0;
    for (const std::string& entry : game_at_exit) {
        const auto orig = entry.find(".orig=");
        if (orig == std::string::npos) continue;
        ++moved_aside;
        const std::string name = entry.substr(0, orig);
        EXPECT_NE(std::find(game_at_exit.begin(), game_at_exit.end(), name + "->" + dir.str("src/A/" + name)),
                  game_at_exit.end())
            << name << " was left moved aside without its link";
    }
    EXPECT_GT(moved_aside, 0);
    finish_job();
}

}  // namespace
}  // namespace varnholt::test
