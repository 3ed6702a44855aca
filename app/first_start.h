#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "mods/game_folders.h"

namespace varnholt {

// The log lines of a start with four empty entries, UTF-8: one "Gefunden: …" line per game
// folder found, then one on what to do first.
std::vector<std::string> first_start_lines(const std::vector<FoundFolder>& found);

// Where "Durchsuchen" opens for the entry of `key` while it holds `text`: while the entry is
// empty, the first folder found for it; otherwise nothing, and the chooser opens where it will.
QString chooser_start(const std::vector<FoundFolder>& found, std::string_view key, const QString& text);

}  // namespace varnholt
