/*
 * Decides how an archive maps onto a game folder: which of its folders is the root, and for which
 * pair. fit scores one folder against one pair's GameFolderView. best_pairs keeps the pairs with
 * the top score. find_root searches breadth-first and stops at the first depth where any folder
 * scores, and `of` turns the readings collected there into found, ambiguous or none.
 */
#include "mods/archive_root.h"

#include <compare>

#include "mods/entry_names.h"
#include "mods/known_game_folders.h"

namespace varnholt {

namespace {

using Folder = ArchiveTree::Folder;

// The defaulted <=> compares the members in the order they are declared. So {2,0,5,0} beats
// {1,1,9,9}: more known folders always wins first.
struct Fit {
    int folders = 0;     // subfolders that the game folder has or is known to have
    int only_here = 0;   // of them, known to this pair alone
    int subfolders = 0;  // the pair's known subfolders present
    int replaced = 0;    // files the game folder has already
    auto operator<=>(const Fit&) const = default;
};

bool has_folder(const Folder& folder, std::string_view name) {
    const auto it = folder.keys.find(case_key(name));
    // second.second is the is-folder flag, so a file with that name does not count.
    return it != folder.keys.end() && it->second.second;
}

const Folder* subfolder(const Folder& folder, std::string_view name) {
    const auto it = folder.keys.find(case_key(name));
    if (it == folder.keys.end() || !it->second.second) return nullptr;
    return &folder.folders.at(it->second.first);
}

int files_there(const Folder& folder, const std::string& below, const GameFolderView& game) {
    int count = 0;
    // Paths are built with "/" below the folder being scored, for example "Mods/aircraft/x.lua".
    for (const std::string& file : folder.files) count += game.has_file(below + file) ? 1 : 0;
    for (const auto& [name, sub] : folder.folders) count += files_there(sub, below + name + "/", game);
    return count;
}

Fit fit(const Folder& folder, PairId pair, const GameFolderView& game) {
    Fit f;
    for (const auto& [name, sub] : folder.folders) {
        bool known = false;
        // A subfolder is known when the pair lists it or the game folder actually has a top folder
        // of that name, compared by case_key.
        for (const std::string_view k : known_top_folders(pair)) known = known || case_key(k) == case_key(name);
        for (const std::string& t : game.top_folders) known = known || case_key(t) == case_key(name);
        if (!known) continue;
        ++f.folders;
        if (known_only_in(pair, name)) ++f.only_here;
    }
    // A folder with no known subfolder is no candidate. Stopping here also skips files_there,
    // which walks the whole subtree.
    if (f.folders == 0) return f;
    for (const KnownSubfolder& k : known_subfolders(pair)) {
        const Folder* top = subfolder(folder, k.top);
        if (top && has_folder(*top, k.sub)) ++f.subfolders;
    }
    f.replaced = files_there(folder, "", game);
    return f;
}

std::vector<PairId> pairs_of(std::optional<PairId> pair) {
    if (pair) return {*pair};
    return {PairId::saved_games, PairId::dcs_root};
}

// The best pairs for one folder, with their fit; none when no pair fits at all (unless `any`).
std::vector<PairId> best_pairs(const Folder& folder, const std::array<GameFolderView, 2>& game,
                               std::optional<PairId> pair, bool any) {
    std::vector<PairId> best;
    Fit best_fit;
    for (const PairId p : pairs_of(pair)) {
        // `game` is indexed by the PairId's value, so its entries must follow that numbering.
        const Fit f = fit(folder, p, game[static_cast<std::size_t>(p)]);
        if (f.folders == 0 && !any) continue;
        // A strictly better fit replaces the list, and an equal fit is appended, so ties keep
        // pairs_of's order. With `any`, zero fits still count: two zeros tie, and the result is
        // ambiguous.
        if (best.empty() || f > best_fit) {
            best = {p};
            best_fit = f;
        } else if (f == best_fit) {
            best.push_back(p);
        }
    }
    return best;
}

RootSearch of(std::vector<Reading> readings) {
    if (readings.empty()) return {RootSearch::Outcome::none, {}};
    const auto outcome = readings.size() == 1 ? RootSearch::Outcome::found : RootSearch::Outcome::ambiguous;
    return {outcome, std::move(readings)};
}

}  // namespace

RootSearch find_root(const ArchiveTree& tree, const std::array<GameFolderView, 2>& game, std::optional<PairId> pair,
                     const std::optional<std::vector<std::string>>& root) {
    // A chosen root skips the search, and only the pair is chosen by fit.
    if (root) {
        const Folder* chosen = tree.find(*root);
        if (chosen == nullptr) return {RootSearch::Outcome::root_missing, {}};
        std::vector<Reading> readings;
        for (const PairId p : best_pairs(*chosen, game, pair, true)) readings.push_back({*root, p});
        return of(std::move(readings));
    }
    // Level by level from the top: the first level where any folder fits decides.
    std::vector<std::pair<std::vector<std::string>, const Folder*>> level{{{}, &tree.top()}};
    while (!level.empty()) {
        std::vector<Reading> readings;
        std::vector<std::pair<std::vector<std::string>, const Folder*>> next;
        for (const auto& [path, folder] : level) {
            for (const PairId p : best_pairs(*folder, game, pair, false)) readings.push_back({path, p});
            // The map yields subfolders in name order, so the readings come ordered by path and
            // then by pair.
            for (const auto& [name, sub] : folder->folders) {
                std::vector<std::string> below = path;
                below.push_back(name);
                next.emplace_back(std::move(below), &sub);
            }
        }
        if (!readings.empty()) return of(std::move(readings));
        level = std::move(next);
    }
    return {RootSearch::Outcome::none, {}};
}

}  // namespace varnholt
