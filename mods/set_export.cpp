/*
 * Writes a set of containers as a JSON export and reads one back, with each container's file count
 * and byte total as a fingerprint. figures_of walks a container's folder to get those figures, and
 * serialise_export writes them beside each reference. parse_export accepts only a whole, valid
 * export. check_import compares the figures read with the ones on disk now.
 */
#include "mods/set_export.h"

#include "mods/container_ref_json.h"
#include "mods/folder_walk.h"
#include "platform/win_path.h"
#include "settings/json_members.h"
#include "settings/json_reader.h"
#include "settings/json_writer.h"

namespace varnholt {

ContainerFigures figures_of(FileSystem& fs, const Container& c) {
    ContainerFigures figures;
    walk_top_down(fs, c.path, [&](const WalkStep& step) {
        for (const std::string& name : step.files) {
            ++figures.files;
            // A size that cannot be read adds 0, while the file still counts.
            figures.bytes += fs.size_of(winpath::join(step.path, name)).value_or(0);
        }
        // Returning true lets the walk go on through every folder.
        return true;
    });
    return figures;
}

std::string serialise_export(const ExportedSet& set) {
    JsonValue::Array containers;
    for (const ExportedContainer& e : set.containers) {
        JsonValue::Object entry = container_ref_json(e.container);
        // Each count is written as its decimal text inside a JsonNumber.
        entry.push_back({"files", JsonNumber{std::to_string(e.figures.files)}});
        entry.push_back({"bytes", JsonNumber{std::to_string(e.figures.bytes)}});
        containers.push_back(std::move(entry));
    }
    std::string out;
    // Indented from depth 0, the export's top level.
    append_json_indented(out,
                         JsonValue::Object{{"kind", SET_EXPORT_KIND},
                                           {"format", JsonNumber{std::to_string(SET_EXPORT_FORMAT)}},
                                           {"name", set.name},
                                           {"containers", std::move(containers)}},
                         0);
    return out;
}

ExportParse parse_export(std::string_view bytes) {
    ExportParse parse;
    // The default answer: every early return below reports not_a_set unless this was changed
    // first.
    parse.problem = ExportParse::Problem::not_a_set;
    const std::optional<JsonValue> document = parse_json(bytes);
    const JsonValue::Object* top = document ? document->if_object() : nullptr;
    const std::string* kind = top ? text_member(*top, "kind") : nullptr;
    const std::optional<long long> format = top ? number_member(*top, "format") : std::nullopt;
    // A kind other than SET_EXPORT_KIND, no format, or a format below 1 means the text is not a
    // set at all.
    if (!kind || *kind != SET_EXPORT_KIND || !format || *format < 1) return parse;
    // A format above the one known here is recognised as an export but refused as newer.
    if (*format > SET_EXPORT_FORMAT) {
        parse.problem = ExportParse::Problem::newer_format;
        return parse;
    }
    const std::string* name = text_member(*top, "name");
    const JsonValue::Array* containers = array_member(*top, "containers");
    if (!name || !containers) return parse;
    ExportedSet set{*name, {}};
    for (const JsonValue& entry : *containers) {
        bool bad = false;
        int unknown_pairs = 0;
        const std::optional<ContainerRef> ref = container_ref_of(entry, bad, unknown_pairs);
        // The counts are read from the entry's object only once container_ref_of gave a reference.
        const std::optional<long long> files = ref ? number_member(*entry.if_object(), "files") : std::nullopt;
        const std::optional<long long> size = ref ? number_member(*entry.if_object(), "bytes") : std::nullopt;
        // A pair this version does not know is no set it could apply.
        if (!ref || !files || *files < 0 || !size || *size < 0) return parse;
        // bytes was checked to be non-negative before this cast to unsigned.
        set.containers.push_back({*ref, {*files, static_cast<std::uint64_t>(*size)}});
    }
    // none is set only after every entry was accepted.
    parse.problem = ExportParse::Problem::none;
    parse.set = std::move(set);
    return parse;
}

ImportCheck check_import(FileSystem& fs, const ContainerList& all, const ExportedSet& set) {
    ImportCheck check;
    for (const ExportedContainer& e : set.containers) {
        const Container* c = find_container(all, e.container);
        if (!c) {
            // A reference that no listed container answers to is missing and is not measured.
            check.missing.push_back(e.container);
            continue;
        }
        const ContainerFigures ours = figures_of(fs, *c);
        // Both figures must match: the same file count with another byte total still differs.
        if (ours != e.figures) check.differing.push_back({e.container, e.figures, ours});
    }
    return check;
}

}  // namespace varnholt
