#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "mods/game_folders.h"

class QWidget;

namespace varnholt {

// What the window asks of the desktop and the process. The defaults do the real thing;
// tests replace them so that no dialog opens and the process stays alive.
struct WindowHooks {
    std::function<bool()> is_admin;
    // The modal "Admin-Rechte" warning with its one OK button; returns once it is closed.
    std::function<void(QWidget* parent)> warn_not_admin;
    std::function<void()> run_as_admin;
    std::function<void(int status)> exit;
    // The platform's folder chooser, without title, opening in `start` (where the platform
    // chooses when that is empty); empty on cancel.
    std::function<QString(QWidget* parent, const QString& start)> choose_folder;
    // Asks for a set's name, with the window's own prompt; nothing on cancel.
    std::function<std::optional<QString>(QWidget* parent)> ask_set_name;
    // The game's folders on this machine, looked for when the window starts with four empty entries.
    std::function<std::vector<FoundFolder>()> find_game_folders;
    // The platform's file chooser for a mod's archive (.zip, .7z, .rar); empty on cancel.
    std::function<QString(QWidget* parent)> choose_archive;
    // Told on the UI thread when the window, closed during a job, finds a file's steps still
    // running and begins to wait for their end. Does nothing by default.
    std::function<void()> waiting_for_step;

    WindowHooks();
};

}  // namespace varnholt
