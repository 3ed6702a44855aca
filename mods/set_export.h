#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/container_list.h"
#include "mods/container_sets.h"
#include "platform/file_system.h"

namespace varnholt {

// A set as one player hands it to another: the names of its containers, and of each the count
// and total size of its files, so that the receiver sees whether theirs is the same.

struct ContainerFigures {
    long long files = 0;
    std::uint64_t bytes = 0;
    bool operator==(const ContainerFigures&) const = default;
};

// The files the job would link, counted, and their sizes summed, from a walk of the container.
ContainerFigures figures_of(FileSystem& fs, const Container& c);

struct ExportedContainer {
    ContainerRef container;
    ContainerFigures figures;
    bool operator==(const ExportedContainer&) const = default;
};

struct ExportedSet {
    std::string name;
    std::vector<ExportedContainer> containers;
    bool operator==(const ExportedSet&) const = default;
};

// What a set file carries to tell it from any other JSON, and its format.
inline constexpr const char* SET_EXPORT_KIND = "varnholt-set";
inline constexpr int SET_EXPORT_FORMAT = 1;

// The file's bytes, laid out as the settings file is.
std::string serialise_export(const ExportedSet& set);

struct ExportParse {
    // not_a_set: no JSON, or no set file of this program; newer_format: one of a newer version.
    // The name is as the file gives it: whoever saves the set checks the name it is saved under.
    enum class Problem { none, not_a_set, newer_format };
    std::optional<ExportedSet> set;
    Problem problem = Problem::none;
};
ExportParse parse_export(std::string_view bytes);

// What the receiver of a set lacks: containers it has none of, and those whose files differ
// in count or size from the sender's.
struct ImportCheck {
    std::vector<ContainerRef> missing;
    struct Differing {
        ContainerRef container;
        ContainerFigures theirs;
        ContainerFigures ours;
    };
    std::vector<Differing> differing;
    bool matches() const { return missing.empty() && differing.empty(); }
};
ImportCheck check_import(FileSystem& fs, const ContainerList& all, const ExportedSet& set);

}  // namespace varnholt
