#pragma once

#include <string>
#include <vector>

#include "console_host.h"
#include "link_privilege.h"
#include "mods/container_list.h"
#include "mods/record_file.h"
#include "settings/settings_file.h"
#include "settings/settings_map.h"

namespace varnholt::cli {

// What every command works with: the settings as read, the file system (watched for refused
// links), the job host, the containers of both pairs in the window's order, resolved once, and
// the activation record beside the settings file.
struct Session {
    LinkPrivilegeWatch fs;
    SettingsMap settings;
    ConsoleHost host;
    ContainerList all;
    RecordFile record;

    Session(FileSystem& native, SettingsMap read, const std::string& settings_file);
};

// The one line that says why the settings file cannot serve and what to do; empty when it
// can. `named` when the user named the file with --config.
std::string settings_problem_text(const SettingsRead& read, const std::string& file, bool named);

}  // namespace varnholt::cli
