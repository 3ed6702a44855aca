#pragma once

#include <string>
#include <vector>

#include "mods/container_ref.h"
#include "platform/file_system.h"
#include "settings/path_table.h"

namespace varnholt {

// One container as the list shows it: which it is, and its probed state.
struct ModRow {
    ContainerRef ref;
    bool active = false;
    bool operator==(const ModRow&) const = default;
};

// Whether scan_source probes each container's state; without, every row says not active.
enum class ScanProbe { state, none };

// The containers of the source folder of `pair`: every entry that is a folder (following links)
// but an import's temporary folder, in code-point order of the names, each with its state
// probed against `destination`. No rows when either text is empty, when nothing exists at
// `source`, or when it cannot be listed.
std::vector<ModRow> scan_source(FileSystem& fs, PairId pair, const std::string& source,
                                const std::string& destination, ScanProbe probe = ScanProbe::state);

}  // namespace varnholt
