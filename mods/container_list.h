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

// Resolves containers with the texts of both pairs: the absolute path, the destination, and
// the refusal when a job must do nothing for it. The folders need not exist. Paths are
// compared by what they resolve to (links and junctions followed), so that no text can hide
// a game folder inside a container: refused are an empty text, a name that no row id can
// hold, a destination that is a root, that is a source folder or lies in one, or that is a
// container or lies in one (this one or any other of either pair, wherever it leads).
class ContainerResolver {
public:
    ContainerResolver(FileSystem& fs, const PathTexts& texts);
    Container resolve(const ContainerRef& ref);

private:
    const std::vector<std::pair<std::string, std::string>>& containers_resolved();

    FileSystem& fs_;
    PathTexts texts_;
    std::array<std::string, PATH_PAIRS.size()> sources_;       // each pair's source folder, resolved
    std::array<std::string, PATH_PAIRS.size()> destinations_;  // and its destination base
    std::optional<std::vector<std::pair<std::string, std::string>>> containers_;  // name, resolved path
};

// One container with both pairs' texts.
Container resolve_container(FileSystem& fs, const PathTexts& texts, const ContainerRef& ref);

// Whether list_containers probes each container's state for the list.
enum class Probe { state, none };

// Every container of both pairs in the window's order, "SavedGames" first, each sorted by
// name, resolved with the pairs' texts.
ContainerList list_containers(FileSystem& fs, const PathTexts& texts, Probe probe = Probe::state);

// Of a container's list, the one `ref` names; nullptr when there is none.
const Container* find_container(const ContainerList& all, const ContainerRef& ref);

}  // namespace varnholt
