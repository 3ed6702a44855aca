/*
 * Tests the log's line format and the window's log. log_line writes "[hh:mm:ss] icon message\n",
 * with one icon for each known level and the info icon for any other value. The window's log
 * appends such lines and keeps the newest in view. The keyboard cannot change it, and lines from a
 * worker thread arrive in the order they were written. Each window test saves one path first, so
 * the first start's hint stays out of the log and only the test's own lines show.
 */
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <atomic>
#include <thread>

#include "app/log_line.h"
#include "window_fixture.h"

namespace varnholt::test {
namespace {

TEST(LogLine, TimeIconAndMessage) {
    struct Case {
        QTime time;
        LogLevel level;
        const char* line;
    };
    const Case cases[] = {
        {QTime(9, 5, 3), LogLevel::warn, "[09:05:03] ⚠️ x\n"},
        {QTime(0, 0, 0), LogLevel::success, "[00:00:00] ✅ x\n"},
        {QTime(23, 59, 59), LogLevel::error, "[23:59:59] ❌ x\n"},
        {QTime(12, 0, 7), LogLevel::link, "[12:00:07] 🔗 x\n"},
        {QTime(12, 0, 7), LogLevel::info, "[12:00:07] ℹ️ x\n"},
        {QTime(12, 0, 7), LogLevel{42}, "[12:00:07] ℹ️ x\n"},  // no level of the enumeration
    };
    // The level is printed as a number on failure, because the last two cases share their time and
    // expected line.
    for (const Case& c : cases) EXPECT_EQ(log_line(c.time, c.level, "x"), QString::fromUtf8(c.line)) << static_cast<int>(c.level);
}

using WindowLogTest = WindowTest;

TEST_F(WindowLogTest, AppendsTimedLinesAndShowsTheNewest) {
    // The C++ literal puts D:\\Mods into the file, which JSON reads as D:\Mods.
    write_settings(settings_json("D:\\\\Mods", "", "", ""));  // a path set: no first start's hint
    Varnholt& w = open();
    w.log("Vorgang abgeschlossen.", LogLevel::success);
    w.log("plain");
    const QRegularExpression two_lines(
        QString::fromUtf8("^\\[\\d\\d:\\d\\d:\\d\\d\\] ✅ Vorgang abgeschlossen\\.\n\\[\\d\\d:\\d\\d:\\d\\d\\] ℹ️ plain\n$"));
    EXPECT_TRUE(two_lines.match(ui().log_text->toPlainText()).hasMatch()) << ui().log_text->toPlainText().toStdString();

    // A hundred lines overflow the edit's height, so the scroll bar gets a maximum above zero; its
    // value at that maximum shows the view followed the newest line.
    for (int i = 0; i < 100; ++i) w.log("line " + std::to_string(i), LogLevel::link);
    const QScrollBar& bar = *ui().log_text->verticalScrollBar();
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());

    const QString before = ui().log_text->toPlainText();
    // A typed letter and then a backspace would each change the text if the edit took keys.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(ui().log_text, &key);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(ui().log_text, &del);
    EXPECT_EQ(ui().log_text->toPlainText(), before) << "the keyboard cannot edit the log";
}

TEST_F(WindowLogTest, LinesFromAnotherThreadArriveInOrder) {
    write_settings(settings_json("D:\\\\Mods", "", "", ""));  // a path set: no first start's hint
    Varnholt& w = open();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) w.log(std::to_string(i), LogLevel::link);
        done = true;
    });
    // This thread's event loop runs for up to 20 s until the worker has come back from its
    // twentieth log call; the join follows so the thread is never left running, even after a
    // timeout.
    const bool finished = wait_until([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished) << "the worker's lines did not get in";

    const QStringList lines = ui().log_text->toPlainText().split('\n');
    // Twenty lines, each ending in a line break, split into twenty pieces plus one empty piece
    // after the last break.
    ASSERT_EQ(lines.size(), 21);  // the last line break ends the text
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(lines[i].endsWith(QString::fromUtf8("🔗 ") + QString::number(i))) << i;
}

}  // namespace
}  // namespace varnholt::test
