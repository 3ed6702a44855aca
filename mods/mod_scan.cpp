#include "mods/mod_scan.h"

#include <algorithm>
#include <future>
#include <thread>

#include "mods/import_temp.h"
#include "mods/status_probe.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// Each container's probe is a few calls that mostly wait on the file system: many containers
// are probed on a few threads, each taking a run of them.
constexpr std::size_t containers_per_thread = 64;
constexpr unsigned most_threads = 4;

// What each of the folders is: 0 no folder, 1 a folder, 2 an active container.
std::vector<char> probe_all(FileSystem& fs, const std::vector<std::string>& paths, const std::string& destination,
                            ScanProbe probe) {
    std::vector<char> found(paths.size());
    const auto probe_run = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (!fs.is_dir(paths[i])) continue;
            found[i] = probe == ScanProbe::state && is_mod_active(fs, paths[i], destination) ? 2 : 1;
        }
    };
    const std::size_t threads = std::clamp<std::size_t>(paths.size() / containers_per_thread, 1,
                                                        std::clamp(std::thread::hardware_concurrency(), 1U, most_threads));
    const std::size_t run = (paths.size() + threads - 1) / threads;
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async, probe_run, t * run, std::min(paths.size(), (t + 1) * run)));
    probe_run(0, std::min(paths.size(), run));
    for (std::future<void>& other : others) other.get();
    return found;
}

}  // namespace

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

    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names) paths.push_back(winpath::join(source, name));
    const std::vector<char> found = probe_all(fs, paths, destination, probe);
    std::vector<ModRow> rows;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (found[i] != 0) rows.push_back({{pair, std::move(names[i])}, found[i] == 2});
    return rows;
}

}  // namespace varnholt
