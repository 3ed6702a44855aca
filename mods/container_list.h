#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/container_ref.h"
#include "mods/job_message.h"
#include "platform/file_system.h"
#include "settings/path_table.h"
#include "settings/settings_map.h"

namespace varnholt {

// The texts of one path pair as the window shows them when a job reads them.
struct PairTexts {
    std::string source;
    std::string destination;
};

// The texts of both pairs, by PairId.
using PathTexts = std::array<PairTexts, PATH_PAIRS.size()>;

// The texts of both pairs as the settings hold them.
PathTexts path_texts_of(const SettingsMap& settings);

// One container, resolved once where a job, a check or a list is planned; every road works on
// this one shape.
struct Container {
    PairId pair;
    std::string name;                   // the container's folder name
    std::string path;                   // absolute, as the job's link texts name it
    std::string normalised;             // `path` normalised, as link destinations are compared with it
    std::string destination;            // the pair's destination base as typed
    bool shown_active = false;          // the window's status from the same probe (when probed)
    std::optional<JobMessage> refusal;  // why a job would do nothing for it

    ContainerRef ref() const { return {pair, name}; }
    // The pair's label: "SavedGames" or "DCS Root".
    std::string_view category() const { return path_pair(pair).category; }
    // "SavedGames/NAME", the category, a slash, the name.
    std::string reference() const;
};

using ContainerList = std::vector<Container>;

// The container `ref` names, with its pair's texts: its absolute path, its destination, and
// the refusal when a job can do nothing for it (an empty text, a destination inside the
// container, a name that no row id can hold). The folder need not exist.
Container resolve_container(FileSystem& fs, const PairTexts& texts, const ContainerRef& ref);

// Whether list_containers probes each container's state for the list.
enum class Probe { state, none };

// Every container of both pairs in the window's order, "SavedGames" first, each sorted by
// name, resolved with the pairs' texts.
ContainerList list_containers(FileSystem& fs, const PathTexts& texts, Probe probe = Probe::state);

// Of a container's list, the one `ref` names; nullptr when there is none.
const Container* find_container(const ContainerList& all, const ContainerRef& ref);

}  // namespace varnholt
