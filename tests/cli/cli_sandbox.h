#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "container_sandbox.h"
#include "settings/settings_file.h"

namespace varnholt::test {

// A sandbox with its settings file naming its four folders, and varnholt-cli run in it.
struct CliSandbox : ContainerSandbox {
    explicit CliSandbox(const Tree& tree) {
        write(tree);
        SettingsMap settings = default_settings();
        settings.set_text("src_sg", dir.str("sg"));
        settings.set_text("dst_sg", dir.str("game"));
        settings.set_text("src_root", dir.str("root"));
        settings.set_text("dst_root", dir.str("install"));
        std::ofstream(dir.path() / CONFIG_FILE, std::ios::binary) << serialise_settings(settings);
    }
    CliRun run(const std::vector<std::string>& args, bool terminal = false) const {
        return run_cli(dir.str(), args, terminal);
    }
};

}  // namespace varnholt::test
