#pragma once

#include <string>
#include <vector>

#include "console_host.h"
#include "link_privilege.h"
#include "mods/container_list.h"
#include "settings/settings_file.h"
#include "settings/settings_map.h"

namespace varnholt::cli {

// What every command works with: the settings as read, the file system (watched for refused
// links), the job host and the containers of both pairs in the window's order, resolved once.
struct Session {
    LinkPrivilegeWatch fs;
    SettingsMap settings;
    ConsoleHost host;
    ContainerList all;

    Session(FileSystem& native, SettingsMap read) : fs(native), settings(std::move(read)), host(settings, fs) {
        all = list_containers(fs, path_texts_of(settings));
    }
};

// The one line that says why the settings file cannot serve and what to do; empty when it
// can. `named` when the user named the file with --config.
std::string settings_problem_text(const SettingsRead& read, const std::string& file, bool named);

}  // namespace varnholt::cli
