#include "mods/container_list.h"

#include "mods/mod_scan.h"

namespace varnholt {

std::string Container::row_id() const { return varnholt::row_id(category, name); }

std::string Container::reference() const { return category + "/" + name; }

ContainerList list_containers(FileSystem& fs, JobHost& host) {
    ContainerList all;
    for (const PathPair& pair : PATH_PAIRS) {
        const std::string category(pair.category);
        const PairTexts texts = host.read_pair(category);
        for (const ModRow& row : scan_source(fs, category, texts.source, texts.destination)) {
            JobTask task = resolve_task(fs, host, row.id);
            all.push_back({category, row.name, std::move(task.container), std::move(task.destination), row.active,
                           std::move(task.refusal)});
        }
    }
    return all;
}

const Container* find_by_row_id(const ContainerList& all, const std::string& row_id) {
    for (const Container& c : all)
        if (c.row_id() == row_id) return &c;
    return nullptr;
}

}  // namespace varnholt
