/*
 * Probes a single file: the walk stops at the first folder that has files and maps that folder's
 * first file to its place under target_root. A symlink there means active. No files or an FsError
 * mean false.
 */
#include "mods/status_probe.h"

#include <optional>

#include "mods/folder_walk.h"
#include "platform/win_path.h"

namespace varnholt {

bool is_mod_active(FileSystem& fs, const std::string& mod_folder, const std::string& target_root) {
    try {
        std::optional<std::string> probe;
        walk_top_down(fs, mod_folder, [&](const WalkStep& step) {
            if (step.files.empty()) return true;
            const std::string file = winpath::join(step.path, step.files.front());
            probe = winpath::join(target_root, winpath::relative(file, mod_folder));
            // Returning false ends the walk.
            return false;
        });
        // The link test never fails; is_symlink also covers "something is present there".
        return probe && fs.is_symlink(*probe);
    } catch (const FsError&) {
        return false;
    }
}

}  // namespace varnholt
