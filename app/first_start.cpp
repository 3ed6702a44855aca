/*
 * Builds the texts for a first start from the game folders found. There is one log line per
 * folder, labelled through entry_label and explained by how_found, then the advice on what to do
 * first. chooser_start decides where each entry's folder chooser opens.
 */
#include "first_start.h"

#include "entry_labels.h"

namespace varnholt {

namespace {

std::string how_found(const FoundFolder& f) {
    switch (f.found_by) {
        case FoundBy::known_folder: return "Ordner „Gespeicherte Spiele“ von Windows";
        case FoundBy::registry: return "Registry: " + f.source + ", Wert " + f.value;
        case FoundBy::steam_library: return "Steam-Bibliothek " + f.source;
        case FoundBy::proton_prefix: return "Proton-Präfix in der Steam-Bibliothek " + f.source;
    }
    return {};
}

}  // namespace

std::vector<std::string> first_start_lines(const std::vector<FoundFolder>& found) {
    std::vector<std::string> lines;
    for (const FoundFolder& f : found)
        lines.push_back("Gefunden: " + std::string(entry_label(f.key)) + " " + f.path + " (" + how_found(f) + ")");
    // The advice depends only on whether anything was found. With nothing found, the user is told
    // to choose all four folders by hand.
    lines.push_back(found.empty()
                        ? "Keine Ordner von DCS gefunden. Erster Schritt: mit „Durchsuchen“ die beiden Ziele wählen "
                          "(den Ordner DCS unter Saved Games und den Hauptordner des Spiels), bei den beiden Quellen "
                          "den Ordner, in dem die Mod-Container liegen."
                        : "Erster Schritt: „Durchsuchen“ neben einem leeren Ziel öffnet den gefundenen Ordner; bei "
                          "den beiden Quellen den Ordner wählen, in dem die Mod-Container liegen.");
    return lines;
}

QString chooser_start(const std::vector<FoundFolder>& found, std::string_view key, const QString& text) {
    // A non-empty entry gives an empty QString and leaves the start to the dialog, and so does a
    // key with nothing found.
    if (!text.isEmpty()) return {};
    const FoundFolder* first = first_found_for(found, key);
    return first != nullptr ? QString::fromStdString(first->path) : QString();
}

}  // namespace varnholt
