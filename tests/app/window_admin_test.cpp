/*
 * Checks the rights test at start-up, for both answers of is_admin. Without rights, the
 * constructor warns with the window as parent, relaunches and exits with status 0, in that order.
 * It then returns without a central widget, a title, a read of the settings or any path entry.
 * With rights, none of those hooks fire and the window is built. All the hooks push onto one
 * events list, so the order can be compared as a whole.
 */
#include "window_fixture.h"

namespace varnholt::test {
namespace {

using Op = FaultyFileSystem::Op;

struct AdminCase {
    bool admin;
    std::vector<std::string> events;
    bool built;
};

class WindowAdminTest : public WindowTest, public ::testing::WithParamInterface<AdminCase> {};

TEST_P(WindowAdminTest, WithoutRightsWarnsRelaunchesAndEndsBeforeBuildingAnything) {
    const AdminCase& c = GetParam();
    write_settings(settings_json("D:\\\\Mods", "", "", ""));
    std::vector<std::string> events;
    QWidget* warning_parent = nullptr;
    WindowHooks h = hooks();
    h.is_admin = [&] { return c.admin; };
    h.warn_not_admin = [&](QWidget* parent) {
        warning_parent = parent;
        events.push_back("warning");
    };
    h.run_as_admin = [&] { events.push_back("relaunch"); };
    // Here exit only records its status, so the constructor returns and the unbuilt window can
    // still be inspected.
    h.exit = [&](int status) { events.push_back("exit " + std::to_string(status)); };

    Varnholt w(fs, h);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(w.centralWidget() != nullptr, c.built);
    EXPECT_EQ(w.windowTitle().isEmpty(), !c.built);
    EXPECT_EQ(fs.calls(Op::read_regular_file) > 0, c.built) << "the settings are loaded only after the test";
    if (!c.built) {
        EXPECT_EQ(warning_parent, &w);
        // var throws out_of_range for every path key, which shows that no entry was made.
        for (const std::string_view key : PATH_KEYS) EXPECT_THROW(w.var(key), std::out_of_range) << key;
    }
}

// The name generator gives the two instances readable suffixes, admin and not_admin.
INSTANTIATE_TEST_SUITE_P(Cases, WindowAdminTest,
                         ::testing::Values(AdminCase{false, {"warning", "relaunch", "exit 0"}, false},
                                           AdminCase{true, {}, true}),
                         [](const auto& instance) { return instance.param.admin ? "admin" : "not_admin"; });

}  // namespace
}  // namespace varnholt::test
