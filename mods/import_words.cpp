/*
 * Turns import plans and refusals into the German lines the log shows. size_words and root_words
 * are shared pieces. The start, reading and left-out lines each read one plan. refusal_line maps
 * every refusal kind to one error-level message, drawing on name_words for name faults and on
 * readings_words for equally good roots.
 */
#include "mods/import_words.h"

#include <algorithm>
#include <cstdio>

#include "mods/import_temp.h"

namespace varnholt {

namespace {

std::string quoted(const std::string& text) { return "\xE2\x80\x9E" + text + "\xE2\x80\x9C"; }  // „...“

std::string category_of(PairId pair) { return std::string(path_pair(pair).category); }

// Faults that concern one part of the name quote p.component; the others describe the whole name.
// The empty text after the switch is reached only for a fault value not listed.
std::string name_words(const NameProblem& p) {
    switch (p.fault) {
        case NameFault::unreadable: return "der Name ist kein lesbarer Text";
        case NameFault::absolute: return "der Name beginnt an der Wurzel eines Laufwerks";
        case NameFault::network_root: return "der Name beginnt mit einer Netzwerkfreigabe";
        case NameFault::drive: return "der Name beginnt mit dem Laufwerk " + p.component;
        case NameFault::climbs_out: return "der Name führt mit \"..\" aus dem Zielordner hinaus";
        case NameFault::reserved: return quoted(p.component) + " ist unter Windows ein reservierter Gerätename";
        case NameFault::trailing_dot_or_blank:
            return quoted(p.component) + " endet mit einem Punkt oder Leerzeichen, die Windows abschneidet";
        case NameFault::bad_character:
            return quoted(p.component) + " enthält ein Zeichen, das Windows in Namen nicht erlaubt (\\ / < > : \" | ? * "
                                         "oder ein Steuerzeichen)";
        case NameFault::empty: return "der Name ist leer";
        case NameFault::import_folder:
            return "so beginnen die Namen der temporären Ordner eines Imports (" + std::string(import_folder_prefix) + ")";
    }
    return "";
}

std::string readings_words(const std::vector<Reading>& readings) {
    // Each reading becomes its root, "für" and its pair's category, separated by commas: two
    // readings give "R1 für C1, R2 für C2".
    std::string text;
    for (const Reading& r : readings) {
        if (!text.empty()) text += ", ";
        text += root_words(r.root) + " für " + category_of(r.pair);
    }
    return text;
}

}  // namespace

std::string size_words(std::uint64_t bytes) {
    // Below 1000 the exact count is shown, singular only for 1: 0 gives "0 Bytes", 1 gives "1
    // Byte".
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    // The 999.95 threshold moves a value that would print as 1000.0 on to the next unit: 999960
    // bytes is 999.96 kB, which becomes 0.99996 MB and prints as 1.0 MB. The unit stops at TB, so
    // larger sizes show as many TB.
    while (value >= 999.95 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    // Trace: 1234567 bytes is 1234.567 kB, divided once to 1.234567 MB, printed as "1.2 MB".
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    std::string out = text;
    // The decimal point becomes the German comma, giving "1,2 MB".
    out[out.find('.')] = ',';
    return out;
}

std::string root_words(const std::vector<std::string>& root) { return joined(root); }

std::string import_start_words(const ImportPlan& plan) { return "Archiv importieren: " + plan.archive_file; }

std::string reading_words(const ImportPlan& plan) {
    // Dereferences reading, so it is meant only for plans whose reading was chosen.
    return "Wurzel im Archiv: " + root_words(plan.reading->root) + ", Paar: " + category_of(plan.reading->pair) +
           ", Container: " + plan.name;
}

std::string left_out_words(const ImportPlan& plan) {
    // At most three entries are named and the rest counted: five left out give the first three,
    // then " und 2 weitere".
    constexpr std::size_t named = 3;
    const std::vector<std::string>& left = plan.left_out;
    if (left.empty()) return {};
    std::string text = "Außerhalb der Wurzel, nicht importiert: ";
    for (std::size_t i = 0; i < std::min(named, left.size()); ++i) text += (i > 0 ? ", " : "") + left[i];
    if (left.size() > named) text += " und " + std::to_string(left.size() - named) + " weitere";
    return text;
}

JobMessage refusal_line(const ImportRefusal& r) {
    const std::string& s = r.subject;
    std::string text;
    switch (r.kind) {
        // entry_name and bad_name dereference name_problem, which the planner fills for these two
        // kinds.
        case ImportRefusalKind::entry_name: text = s + ": " + name_words(*r.name_problem); break;
        case ImportRefusalKind::symlink: text = s + ": ein symbolischer Link im Archiv"; break;
        case ImportRefusalKind::hardlink: text = s + ": ein harter Link im Archiv"; break;
        case ImportRefusalKind::special: text = s + ": eine Gerätedatei, Pipe oder ein Socket im Archiv"; break;
        case ImportRefusalKind::encrypted_entry:
            text = s + ": verschlüsselt; Varnholt entpackt keine verschlüsselten Einträge";
            break;
        case ImportRefusalKind::case_clash:
            text = s + ": unterscheidet sich von " + r.other +
                   " nur in Groß- und Kleinschreibung, die Windows nicht auseinanderhält";
            break;
        case ImportRefusalKind::file_and_folder: text = s + ": " + r.other + " ist im Archiv Datei und Ordner zugleich"; break;
        case ImportRefusalKind::twice: text = s + ": steht zweimal im Archiv"; break;
        case ImportRefusalKind::bomb:
            // Both limits are named, then the refusal's sizes: unpacked for what the archive
            // unpacks to, packed for the archive's own size.
            text = s + ": entpackt mehr als das " + std::to_string(bomb_ratio) + "-Fache seiner Größe oder mehr als " +
                   size_words(bomb_limit_bytes) + " (" + size_words(r.unpacked) + " aus " + size_words(r.packed) +
                   "): als Archivbombe abgelehnt";
            break;
        case ImportRefusalKind::oversized_entry:
            text = s + ": liefert mehr Daten, als sein Kopf angibt: als Archivbombe abgelehnt";
            break;
        // Of all the kinds, only this one leaves out the subject, showing instead the error text
        // from reading the archive.
        case ImportRefusalKind::unreadable_archive: text = "Archiv nicht lesbar: " + r.detail; break;
        case ImportRefusalKind::encrypted_archive:
            text = s + ": das Inhaltsverzeichnis des Archivs ist verschlüsselt; Varnholt entpackt keine "
                       "verschlüsselten Archive";
            break;
        case ImportRefusalKind::no_root:
            text = s + ": kein Ordner im Archiv entspricht einem Spielordner; die Wurzel wählt varnholt-cli import "
                       "ARCHIV --root PFAD --pair PAAR";
            break;
        case ImportRefusalKind::ambiguous:
            text = s + ": mehrere Lesarten sind gleich gut: " + readings_words(r.readings) +
                   "; eine wählt varnholt-cli import ARCHIV --root PFAD --pair PAAR";
            break;
        case ImportRefusalKind::root_missing: text = s + ": im Archiv gibt es den Ordner " + r.other + " nicht"; break;
        case ImportRefusalKind::nothing_to_import: text = s + ": unter der Wurzel liegt keine Datei"; break;
        case ImportRefusalKind::bad_name:
            text = quoted(s) + " taugt nicht als Containername: " + name_words(*r.name_problem) +
                   "; einen anderen wählt varnholt-cli import --name NAME";
            break;
        case ImportRefusalKind::name_taken:
            text = s + " gibt es schon; ein Container wird nie überschrieben (einen anderen Namen wählt "
                       "varnholt-cli import --name NAME)";
            break;
        // Here the subject is the pair's category rather than an archive or container name.
        case ImportRefusalKind::no_source_folder: text = "Für " + s + " ist kein Quellordner gesetzt"; break;
        case ImportRefusalKind::missing_source_folder:
            // The detail appears only when making the container path absolute failed; a folder
            // that is simply not there has none.
            text = "Den Quellordner " + s + " gibt es nicht" + (r.detail.empty() ? "" : ": " + r.detail);
            break;
    }
    // Every refusal is logged at error level.
    return {LogLevel::error, text};
}

}  // namespace varnholt
