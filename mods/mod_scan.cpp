#include "mods/mod_scan.h"

#include <algorithm>

#include "mods/import_temp.h"
#include "mods/status_probe.h"
#include "platform/win_path.h"

namespace varnholt {

std::vector<ModRow> scan_source(FileSystem& fs, PairId pair, const std::string& source,
                                const std::string& destination, ScanProbe probe) {
    if (source.empty() || destination.empty() || !fs.exists(source)) return {};

    std::vector<std::string> names;
    try {
        for (DirEntry& entry : fs.list_dir(source)) {
            // An import's temporary folder (".varnholt-import-PID-N") is no container, not even
            // one that a killed import left behind: the next import removes it.
            if (entry.kind == EntryKind::unnamable || is_import_folder_name(entry.name)) continue;
            names.push_back(std::move(entry.name));
        }
    } catch (const FsError&) {
        return {};  // exists but cannot be listed (a file, or access denied)
    }
    // Names are UTF-8, and std::string compares bytes as unsigned: byte order is code-point order.
    std::sort(names.begin(), names.end());

    std::vector<ModRow> rows;
    for (std::string& name : names) {
        const std::string path = winpath::join(source, name);
        if (!fs.is_dir(path)) continue;
        const bool active = probe == ScanProbe::state && is_mod_active(fs, path, destination);
        rows.push_back({{pair, std::move(name)}, active});
    }
    return rows;
}

}  // namespace varnholt
