// The window as it comes up on Windows (or under Wine), on the sample sandbox that
// scripts/make-sample-sandbox.sh lays out: run in the sandbox's folder, with the real file
// system, the real administrator test and the real platform plugin. Not a ctest test, since
// it needs that folder; scripts/windows/smoke-test.sh runs it.
//   window_smoke [--screenshot=FILE.png] [gtest options]
// VARNHOLT_COLOUR_FONTS names the host's colour fonts (one a line) that Wine should offer.
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>

#include "app/varnholt.h"
#include "platform/admin.h"

namespace varnholt::smoke {
namespace {

QString screenshot_path;

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The sandbox's folder as the program sees it, as a JSON string's inside.
std::string json_root() {
    std::string out;
    for (const char c : std::filesystem::current_path().string()) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

class WindowSmoke : public ::testing::Test {
protected:
    WindowSmoke() : settings_before_(read_bytes("varnholt.json")) {}
    // Each test finds the sandbox's settings file as it was laid out.
    ~WindowSmoke() override { std::ofstream("varnholt.json", std::ios::binary) << settings_before_; }

    // The real hooks, but a warning, a relaunch or an exit is a failure here.
    Varnholt& open() {
        WindowHooks hooks;
        hooks.warn_not_admin = [](QWidget*) { ADD_FAILURE() << "administrator warning shown"; };
        hooks.run_as_admin = [] { ADD_FAILURE() << "elevated relaunch asked for"; };
        hooks.exit = [](int status) { ADD_FAILURE() << "exit " << status; };
        window_ = std::make_unique<Varnholt>(native_file_system(), hooks);
        window_->show();
        settle();
        return *window_;
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    static void wait_for(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QLineEdit& entry(const QString& label) const {
        for (QLineEdit* e : window_->findChildren<QLineEdit*>())
            if (e->accessibleName() == label) return *e;
        throw std::runtime_error("no entry " + label.toStdString());
    }

    QPushButton& button(const QString& text) const {
        for (QPushButton* b : window_->findChildren<QPushButton*>())
            if (b->text() == text) return *b;
        throw std::runtime_error("no button " + text.toStdString());
    }

    QColor pixel(QPoint at) const { return window_->grab().toImage().pixelColor(at); }

    // The pixels inside an entry's frame that its text darkens (or lightens) by a quarter or more.
    static int text_pixels(QLineEdit& e) {
        QStyleOptionFrame frame;
        frame.initFrom(&e);
        const QRect inside = e.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &e);
        const QImage image = e.grab(inside).toImage();
        const int base = e.palette().color(QPalette::Base).lightness();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(image.pixelColor(x, y).lightness() - base) > 64) ++count;
        return count;
    }

    QTreeWidgetItem* row_named(const QString& name) const {
        QTreeWidget& tree = *window_->widgets().tree;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (tree.topLevelItem(i)->text(2) == name) return tree.topLevelItem(i);
        return nullptr;
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < window_->widgets().tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = window_->widgets().tree->topLevelItem(i);
            out.push_back((item->text(1) + "|" + item->text(2)).toStdString());
        }
        return out;
    }

    std::unique_ptr<Varnholt> window_;

private:
    std::string settings_before_;
};

TEST_F(WindowSmoke, ComesUpWithItsTitleAndSizeAsAdministrator) {
    EXPECT_TRUE(is_admin());
    Varnholt& w = open();
    ASSERT_NE(w.centralWidget(), nullptr);
    EXPECT_EQ(w.windowTitle(), "Varnholt (Zimbrel Style)");
    EXPECT_EQ(w.size(), QSize(1150, 850));

    // What the system's own window has.
    const auto hwnd = reinterpret_cast<HWND>(w.winId());
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(QString::fromWCharArray(title), "Varnholt (Zimbrel Style)");
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right - client.left, 1150);
    EXPECT_EQ(client.bottom - client.top, 850);
}

TEST_F(WindowSmoke, ListsTheSampleContainers) {
    open();
    const QString root = QString::fromStdWString(std::filesystem::current_path().wstring());
    EXPECT_EQ(entry("📂 Quelle (Saved Games Mods):").text(), root + "\\Mods\\SavedGames");
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "SavedGames|Better Options", "SavedGames|Cockpit Liveries", "SavedGames|Input Profiles",
                          "SavedGames|Kneeboard Charts F-16C", "DCS Root|Caucasus Shadows",
                          "DCS Root|Clear Water Shader", "DCS Root|Quiet Menu Music"}));
    // Whether the sample's links show as active depends on how the system reports them:
    // Wine follows Unix links as if they were the files themselves.
    for (int i = 0; i < window_->widgets().tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = window_->widgets().tree->topLevelItem(i);
        std::printf("  %s  %s\n", item->text(0).toStdString().c_str(), item->text(2).toStdString().c_str());
    }
}

// The entries draw their paths, in the prefix's interface font and in Wine's own, "MS Shell
// Dlg", a name that only GDI resolves (the window takes Segoe UI for it; Qt alone would take
// whichever installed family it scores first, under a bare Wine a math font whose text box is
// four times its line, and the entries, which centre that box, would show nothing).
TEST_F(WindowSmoke, EntriesShowTheirPaths) {
    const QFont system = QApplication::font();
    for (const QFont& font : {system, QFont(QStringLiteral("MS Shell Dlg"), 8)}) {
        QApplication::setFont(font);
        open();
        for (const char* label : {"📂 Quelle (Saved Games Mods):", "🎮 Ziel (Saved Games/DCS/...):",
                                  "📂 Quelle (Root Mods):", "🕹️ Ziel (DCS Hauptordner):"}) {
            QLineEdit& e = entry(QString::fromUtf8(label));
            ASSERT_FALSE(e.text().isEmpty()) << label;
            // A path of some 30 characters covers a few hundred pixels.
            EXPECT_GT(text_pixels(e), 150) << label << " with the system font " << font.family().toStdString()
                                           << ", drawn in " << QFontInfo(e.font()).family().toStdString();
        }
        window_.reset();
    }
    QApplication::setFont(system);
}

// The faces the window names are installed in this Wine prefix (as stand-ins mapped to their
// names), so the picture shows the window's own fonts.
TEST_F(WindowSmoke, DrawsInTheFacesItNames) {
    Varnholt& w = open();
    const struct {
        const QWidget* widget;
        const char* face;
    } cases[] = {{w.findChild<QGroupBox*>(), "Segoe UI"},
                 {&button(QStringLiteral("▶ AKTIVIEREN")), "Arial"},
                 {w.widgets().log_text, "Consolas"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.widget, nullptr) << c.face;
        EXPECT_EQ(QFontInfo(c.widget->font()).family(), QString::fromLatin1(c.face));
    }
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Segoe UI Emoji")));
}

// A colour font with bitmaps only (the host's Noto Color Emoji, which Wine offers) has no
// outline metrics; text that falls back to it, or asks for it, is drawn all the same.
TEST_F(WindowSmoke, DrawsWithTheHostsColourFonts) {
    const QStringList fonts = qEnvironmentVariable("VARNHOLT_COLOUR_FONTS").split(u'\n', Qt::SkipEmptyParts);
    if (fonts.isEmpty()) GTEST_SKIP() << "the host has no colour font";
    for (const QString& family : fonts) {
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString() << " is not offered by Wine";
        QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
        for (int size = 6; size <= 30; ++size) {  // each size its own font engine
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(QFont(family, size));
            painter.drawText(4, 50, QStringLiteral("📂 🎮 🕹️ ✅"));
        }
        EXPECT_EQ(QFontInfo(QFont(family, 12)).family(), family);
    }
}

TEST_F(WindowSmoke, TypingWritesTheSettingsFileExactly) {
    open();
    QLineEdit& dst_root = entry("🕹️ Ziel (DCS Hauptordner):");
    dst_root.setFocus();
    dst_root.end(false);
    for (const QChar c : QString("\\Neu ä")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&dst_root, &press);
    }
    const std::string root = json_root();
    EXPECT_EQ(read_bytes("varnholt.json"),
              "{\r\n    \"src_sg\": \"" + root + "\\\\Mods\\\\SavedGames\",\r\n    \"dst_sg\": \"" + root +
                  "\\\\Game\\\\Saved Games\\\\DCS\",\r\n    \"src_root\": \"" + root +
                  "\\\\Mods\\\\Root\",\r\n    \"dst_root\": \"" + root +
                  "\\\\Game\\\\DCS World\\\\Neu \\u00e4\"\r\n}");
}

TEST_F(WindowSmoke, ThemeButtonSwitchesPalettes) {
    Varnholt& w = open();
    const QPoint corner(w.width() - 3, w.height() - 3);
    const QPlainTextEdit& log = *w.widgets().log_text;
    const QPoint log_inside = log.mapTo(&w, QPoint(log.width() - 4, 4));
    EXPECT_EQ(w.widgets().btn_theme->text(), "☀️ Light Mode");
    EXPECT_EQ(pixel(corner), QColor("#1a1a1a"));
    EXPECT_EQ(pixel(log_inside), QColor("#121212"));

    w.widgets().btn_theme->click();
    settle();
    EXPECT_FALSE(w.in_dark_mode());
    EXPECT_EQ(w.widgets().btn_theme->text(), "🌙 Dark Mode");
    EXPECT_EQ(pixel(corner), QColor("#f0f0f0"));
    EXPECT_EQ(pixel(log_inside), QColor("#e0e0e0"));

    w.widgets().btn_theme->click();
    settle();
    EXPECT_TRUE(w.in_dark_mode());
    EXPECT_EQ(pixel(corner), QColor("#1a1a1a"));
}

// A zip dropped onto the list comes in as Windows hands it over (a file URL, forward slashes)
// and becomes a container of its pair, read and written through the Windows file system.
// smoke-test.sh lays the zip beside the sandbox.
TEST_F(WindowSmoke, ImportsAnArchiveDroppedOnTheList) {
    const std::filesystem::path zip = std::filesystem::current_path() / "Window Liveries.zip";
    ASSERT_TRUE(std::filesystem::exists(zip));
    const std::filesystem::path container = std::filesystem::current_path() / "Mods" / "SavedGames" / "Window Liveries";
    Varnholt& w = open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdWString(zip.wstring()))});
    QWidget& list = *w.widgets().tree->viewport();
    const QPoint at = list.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &drop);
    wait_for([&] { return !w.job_active(); }, 60000);
    ASSERT_FALSE(w.job_active());
    wait_for([] { return false; }, 500);  // past the rescan
    const QString log = w.widgets().log_text->toPlainText();
    std::printf("%s", log.toStdString().c_str());
    EXPECT_TRUE(log.contains(QStringLiteral("Importiert: SavedGames/Window Liveries, 2 Dateien")));
    EXPECT_NE(row_named(QStringLiteral("Window Liveries")), nullptr);
    EXPECT_EQ(read_bytes(container / "Liveries" / "F-16C_50" / "Blue" / "description.lua"), "livery = 'blue'\n");
    window_.reset();
    std::filesystem::remove_all(container);  // the other tests see the sample as it was laid out
}

// The picture for the read-me: the dark palette after a real activation of one container, its
// log as the job wrote it, and that row selected.
TEST_F(WindowSmoke, Screenshot) {
    if (screenshot_path.isEmpty()) GTEST_SKIP() << "no --screenshot=FILE.png given";
    Varnholt& w = open();
    const QString name = QStringLiteral("Cockpit Liveries");
    ASSERT_NE(row_named(name), nullptr);
    row_named(name)->setSelected(true);
    w.start_link();
    wait_for([&] { return !w.job_active(); }, 60000);
    ASSERT_FALSE(w.job_active());
    wait_for([] { return false; }, 500);  // past the rescan
    ASSERT_NE(row_named(name), nullptr);
    row_named(name)->setSelected(true);
    settle();
    const QString log = w.widgets().log_text->toPlainText();
    std::printf("%s", log.toStdString().c_str());
    EXPECT_TRUE(log.contains(QStringLiteral("Link Mod: Cockpit Liveries")));
    EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("Vorgang abgeschlossen.")));
    EXPECT_TRUE(w.grab().toImage().save(screenshot_path, "PNG", 9)) << screenshot_path.toStdString();
}

}  // namespace
}  // namespace varnholt::smoke

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const char* const option = "--screenshot=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0)
            varnholt::smoke::screenshot_path = QString::fromLocal8Bit(argv[i] + std::strlen(option));
    return RUN_ALL_TESTS();
}
