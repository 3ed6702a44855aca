#include <QEvent>
#include <QProgressBar>
#include <optional>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

// The value the bar holds each time it is painted: what the screen shows.
class PaintedValue : public QObject {
public:
    explicit PaintedValue(QProgressBar& bar) : bar_(bar) { bar.installEventFilter(this); }
    std::optional<int> last;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) last = bar_.value();
        return false;
    }

private:
    QProgressBar& bar_;
};

class WindowProgressTest : public WindowTest {};

TEST_F(WindowProgressTest, TheValueIsThereAtOnceAndTheScreenShowsTheOneHeld) {
    open();
    PaintedValue painted(*ui().progress);
    // A burst faster than frames, as a job makes them: each value is there at once, and the
    // last one, held, reaches the screen.
    for (int v = 1; v <= 100; ++v) {
        ui().progress->setValue(v);
        ASSERT_EQ(ui().progress->value(), v);
    }
    EXPECT_TRUE(wait_until([&] { return painted.last == 100; })) << "the screen shows " << painted.last.value_or(-1);
    // A single change later is shown too: no hold is left behind.
    ui().progress->setValue(40);
    EXPECT_TRUE(wait_until([&] { return painted.last == 40; })) << "the screen shows " << painted.last.value_or(-1);
}

TEST_F(WindowProgressTest, AfterAJobTheScreenShowsTheBarAtRest) {
    Tree tree;
    for (int i = 0; i < 25; ++i) tree.push_back("src/Many/f" + std::to_string(i) + "=m");
    write_tree(dir.path(), tree);
    write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
    open();
    PaintedValue painted(*ui().progress);
    ui().tree->topLevelItem(0)->setSelected(true);
    window->start_link();
    finish_job();
    EXPECT_EQ(ui().progress->value(), 0);
    EXPECT_TRUE(wait_until([&] { return painted.last == 0; })) << "the screen shows " << painted.last.value_or(-1);
}

}  // namespace
}  // namespace varnholt::test
