#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/mod_rows.h"
#include "app/varnholt.h"
#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "temp_dir.h"

namespace varnholt::test {

using Lines = std::vector<std::string>;

// Each test runs in a fresh working directory, where the window keeps its varnholt.json, with
// a file system that counts (and can fail) operations, a folder chooser and an archive chooser
// that answer from `chosen` and `chosen_archive` without a dialog, and a search for the game's
// folders that finds `game_folders`.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() : previous_dir_(std::filesystem::current_path()) { std::filesystem::current_path(dir.path()); }
    ~WindowTest() override { std::filesystem::current_path(previous_dir_); }

    WindowHooks hooks() {
        WindowHooks h;
        h.is_admin = [] { return true; };
        h.warn_not_admin = [](QWidget*) { ADD_FAILURE() << "no warning expected"; };
        h.run_as_admin = [] { ADD_FAILURE() << "no relaunch expected"; };
        h.exit = [](int) { ADD_FAILURE() << "no exit expected"; };
        h.choose_folder = [this](QWidget*, const QString& start) {
            ++chooser_calls;
            chooser_start = start;
            return chosen;
        };
        h.ask_set_name = [this](QWidget*) {
            ++name_prompts;
            return set_name;
        };
        h.find_game_folders = [this] {
            ++searches;
            return game_folders;
        };
        h.choose_archive = [this](QWidget*) { return chosen_archive; };
        return h;
    }

    // Builds the window, shows it and lets it lay itself out.
    Varnholt& open() {
        window = std::make_unique<Varnholt>(fs, hooks());
        window->show();
        settle();
        return *window;
    }

    // The open window's widgets.
    Varnholt::Widgets ui() const { return window->widgets(); }

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    void write_settings(const std::string& json) const { std::ofstream(dir.path() / "varnholt.json") << json; }

    std::optional<std::string> settings_file() const {
        std::ifstream in(dir.path() / "varnholt.json", std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QLineEdit& entry(const QString& label) const {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->accessibleName() == label) return *e;
        throw std::runtime_error("no entry " + label.toStdString());
    }

    std::vector<QPushButton*> buttons(const QString& text) const {
        std::vector<QPushButton*> found;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text) found.push_back(b);
        return found;
    }

    QPushButton& button(const QString& text) const {
        const auto found = buttons(text);
        if (found.empty()) throw std::runtime_error("no button " + text.toStdString());
        return *found.front();
    }

    // Each row as "status|category|name".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < ui().tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = ui().tree->topLevelItem(i);
            out.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return out;
    }

    // The row ids ("SavedGames|MyMod") of the selected rows, in list order.
    std::vector<std::string> selected_ids() const {
        std::vector<std::string> ids;
        for (int i = 0; i < ui().tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = ui().tree->topLevelItem(i);
            if (item->isSelected()) ids.push_back(row_id_of(*item));
        }
        return ids;
    }

    void select_all() {
        for (int i = 0; i < ui().tree->topLevelItemCount(); ++i) ui().tree->topLevelItem(i)->setSelected(true);
    }

    // Lets the job run to its end, then through the rescan that follows it: the rescan lists
    // the source folders on this thread, so once a listing has come after the job's end it is done.
    void finish_job() {
        ASSERT_TRUE(wait_until([&] { return !window->job_active(); })) << "the job did not end";
        const int listed = fs.calls(FaultyFileSystem::Op::list_dir);
        ASSERT_TRUE(wait_until([&] { return fs.calls(FaultyFileSystem::Op::list_dir) > listed; }))
            << "no rescan after the job";
    }

    // Runs the event loop until `done` holds or 20 s have passed; whether it holds.
    template <typename Done>
    static bool wait_until(Done done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // The log's lines without their time stamps.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        for (const QString& line : ui().log_text->toPlainText().split('\n', Qt::SkipEmptyParts))
            lines.push_back(line.mid(line.indexOf("] ") + 2).toStdString());
        return lines;
    }

    TempDir dir;
    FaultyFileSystem fs{native_file_system()};
    QString chosen;
    int chooser_calls = 0;
    std::optional<QString> set_name;  // what the prompt for a set's name answers; nothing cancels
    int name_prompts = 0;
    QString chooser_start;                  // where the chooser was last asked to open
    std::vector<FoundFolder> game_folders;  // what a first start finds
    int searches = 0;
    QString chosen_archive;  // what the archive chooser answers
    std::unique_ptr<Varnholt> window;

private:
    std::filesystem::path previous_dir_;
};

// The settings file with these four path texts (JSON strings, escapes included) and nothing else.
inline std::string settings_json(const std::string& src_sg, const std::string& dst_sg, const std::string& src_root,
                                 const std::string& dst_root) {
    return "{\r\n    \"src_sg\": \"" + src_sg + "\",\r\n    \"dst_sg\": \"" + dst_sg + "\",\r\n    \"src_root\": \"" +
           src_root + "\",\r\n    \"dst_root\": \"" + dst_root + "\"\r\n}";
}

}  // namespace varnholt::test
