#include "mods/container_list.h"

#include "mods/mod_scan.h"

namespace varnholt {

std::string Container::reference() const {
    std::string text(category());
    text += '/';
    text += name;
    return text;
}

ContainerList list_containers(FileSystem& fs, JobHost& host) {
    ContainerList all;
    for (const PathPair& pair : PATH_PAIRS) {
        const PairTexts texts = host.read_pair(pair.id);
        for (const ModRow& row : scan_source(fs, pair.id, texts.source, texts.destination)) {
            JobTask task = resolve_task(fs, host, {pair.id, row.name});
            all.push_back({pair.id, row.name, std::move(task.container), std::move(task.destination), row.active,
                           std::move(task.refusal)});
        }
    }
    return all;
}

const Container* find_container(const ContainerList& all, const ContainerRef& ref) {
    for (const Container& c : all)
        if (c.pair == ref.pair && c.name == ref.name) return &c;
    return nullptr;
}

}  // namespace varnholt
