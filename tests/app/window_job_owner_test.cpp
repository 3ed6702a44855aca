#include "window_fixture.h"

namespace varnholt::test {
namespace {

class WindowJobOwnerTest : public WindowTest {};

// A link of another container that a job replaces, or leaves in place when it unlinks, is
// named; the job's own links are not. A link that is none of ours is kept as the backup.
TEST_F(WindowJobOwnerTest, NamesTheOtherContainerWhoseLinkGoes) {
    write_tree(dir.path(), {"src/A/x.lua=A", "src/A/y.lua=A", "src/B/x.lua=B", "src/B/q.lua=B", "elsewhere/q=e",
                            "game/x.lua->" + dir.str("src/A/x.lua"), "game/y.lua->" + dir.str("src/A/y.lua"),
                            "game/q.lua->" + dir.str("elsewhere/q")});
    write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
    open();

    ui().tree->topLevelItem(1)->setSelected(true);
    window->start_link();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"🔗 Link Mod: B", "⚠️ Überschrieben: x.lua (vorher von A)", "✅ Vorgang abgeschlossen."}));

    // A's own link at y.lua goes without a word; B's at x.lua stays, and is named.
    ui().log_text->clear();
    ui().tree->topLevelItem(0)->setSelected(true);
    window->start_unlink();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"🔗 Unlink Mod: A", "⚠️ Belassen: x.lua (Link von B)", "✅ Vorgang abgeschlossen."}));
    EXPECT_EQ(read_tree(dir.path() / "game"),
              (Tree{"q.lua->" + dir.str("src/B/q.lua"), "q.lua.orig->" + dir.str("elsewhere/q"),
                    "x.lua->" + dir.str("src/B/x.lua")}));

    // Linking A where its file is free says nothing but its start line.
    ui().log_text->clear();
    ui().tree->topLevelItem(1)->setSelected(true);
    window->start_unlink();
    finish_job();
    ui().log_text->clear();
    ui().tree->topLevelItem(0)->setSelected(true);
    window->start_link();
    finish_job();
    EXPECT_EQ(log_lines(), (Lines{"🔗 Link Mod: A", "✅ Vorgang abgeschlossen."}));
}

}  // namespace
}  // namespace varnholt::test
