#pragma once

#include <string>
#include <vector>

#include "fixture_folder.h"
#include "fixture_tree.h"
#include "mods/container_list.h"
#include "platform/file_system.h"
#include "recording_job_host.h"

namespace varnholt::test {

// A folder holding both pairs: "sg" with containers for "SavedGames" and its game folder
// "game", "root" with containers for "DCS Root" and its game folder "install". In the trees
// it writes and reads, "@" stands for the folder itself, so that a link text can name a
// container's file by its absolute path: "game/x.lua->@/sg/A/x.lua". The folder lies on the
// disk or in memory; fs() reaches it.
class ContainerSandbox {
public:
    explicit ContainerSandbox(Where where = Where::disk);

    FileSystem& fs() const { return dir.fs(); }

    void write(const Tree& tree) const;
    // Everything in the folder, "@" in place of its path.
    Tree tree() const;
    // The containers of both pairs, as the command line lists them.
    ContainerList list(FileSystem& fs);
    // The containers of `all` with these references ("SavedGames/A"), in this order.
    static std::vector<const Container*> pick(const ContainerList& all, const std::vector<std::string>& references);

    FixtureFolder dir;
    RecordingJobHost host;
};

}  // namespace varnholt::test
