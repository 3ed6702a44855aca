/*
 * Keeps the named container sets and the containers parked for a game update, and converts them to
 * and from the sets file's JSON. SetCollection edits sets in memory: save removes duplicate
 * containers and replaces a set by name or appends it, while remove, find and sets_of search by
 * name or membership. parse_sets checks the format number, then each set's name, its uniqueness
 * and its references, then the optional parking; any malformed part rejects the whole file, while
 * references to unknown pairs are dropped and counted. serialise_sets writes the same shape, with
 * parked as null when there is none.
 */
#include "mods/container_sets.h"

#include <algorithm>

#include "mods/container_ref_json.h"
#include "platform/utf8.h"
#include "settings/json_members.h"
#include "settings/json_reader.h"
#include "settings/json_writer.h"

namespace varnholt {

namespace {

// C0 controls, DEL and the C1 controls.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Unicode's blanks that are no control characters.
bool is_blank(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// JsonNumber carries its digits as text.
JsonNumber number(long long n) { return JsonNumber{std::to_string(n)}; }

JsonValue parked_json(const Parking& parked) {
    JsonValue::Array containers;
    for (const ParkedContainer& p : parked.containers) {
        JsonValue::Array files;
        for (const GameFileStamp& f : p.game_files)
            files.push_back(JsonValue::Object{{"path", f.path},
                                              {"size", JsonNumber{std::to_string(f.size)}},
                                              {"written", number(f.written)}});
        JsonValue::Object entry = container_ref_json(p.container);
        // One object per container: its pair and name first, then its game files.
        entry.push_back({"game_files", std::move(files)});
        containers.push_back(std::move(entry));
    }
    return JsonValue::Object{{"since", parked.since}, {"pictured", parked.pictured}, {"containers", std::move(containers)}};
}

// A list of containers; false when it is no such list.
bool read_refs(const JsonValue::Array& list, std::vector<ContainerRef>& out, int& unknown_pairs) {
    // `bad` is shared by all entries, so one malformed entry fails the list while later entries
    // are still read; entries of unknown pairs are only left out.
    bool bad = false;
    for (const JsonValue& entry : list)
        if (std::optional<ContainerRef> ref = container_ref_of(entry, bad, unknown_pairs)) out.push_back(std::move(*ref));
    return !bad;
}

std::optional<GameFileStamp> stamp_of(const JsonValue& value) {
    const JsonValue::Object* o = value.if_object();
    const std::string* path = o ? text_member(*o, "path") : nullptr;
    const std::optional<long long> size = o ? number_member(*o, "size") : std::nullopt;
    const std::optional<long long> written = o ? number_member(*o, "written") : std::nullopt;
    // A negative size is refused because it is stored unsigned; a negative time is kept.
    if (!path || !size || *size < 0 || !written) return std::nullopt;
    return GameFileStamp{*path, static_cast<std::uint64_t>(*size), *written};
}

// False when it is no parking as this version writes it.
bool read_parked(const JsonValue::Object& o, Parking& parked, int& unknown_pairs) {
    const std::string* since = text_member(o, "since");
    const JsonValue* pictured = member(o, "pictured");
    const JsonValue::Array* containers = array_member(o, "containers");
    if (!since || !pictured || !pictured->if_bool() || !containers) return false;
    parked.since = *since;
    parked.pictured = *pictured->if_bool();
    for (const JsonValue& entry : *containers) {
        bool bad = false;
        const std::optional<ContainerRef> ref = container_ref_of(entry, bad, unknown_pairs);
        const JsonValue::Array* files = entry.if_object() ? array_member(*entry.if_object(), "game_files") : nullptr;
        if (bad || !files) return false;
        // An entry of an unknown pair is still checked in full, files included, but not kept;
        // ContainerRef{} only fills the slot until then.
        ParkedContainer p{ref.value_or(ContainerRef{}), {}};
        for (const JsonValue& file : *files) {
            std::optional<GameFileStamp> stamp = stamp_of(file);
            if (!stamp) return false;
            p.game_files.push_back(std::move(*stamp));
        }
        if (ref) parked.containers.push_back(std::move(p));
    }
    return true;
}

}  // namespace

bool ContainerSet::holds(const ContainerRef& c) const {
    return std::find(containers.begin(), containers.end(), c) != containers.end();
}

const ContainerSet* SetCollection::find(std::string_view name) const {
    for (const ContainerSet& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

bool SetCollection::save(ContainerSet set) {
    std::vector<ContainerRef> once;
    for (ContainerRef& c : set.containers)
        if (std::find(once.begin(), once.end(), c) == once.end()) once.push_back(std::move(c));
    set.containers = std::move(once);
    for (ContainerSet& s : sets)
        if (s.name == set.name) {
            // A replaced set keeps the place of the one it replaces in the order.
            s = std::move(set);
            return true;
        }
    sets.push_back(std::move(set));
    return false;
}

bool SetCollection::remove(std::string_view name) {
    return std::erase_if(sets, [name](const ContainerSet& s) { return s.name == name; }) > 0;
}

std::vector<std::string> SetCollection::sets_of(const ContainerRef& c) const {
    std::vector<std::string> names;
    for (const ContainerSet& s : sets)
        if (s.holds(c)) names.push_back(s.name);
    return names;
}

SetNameProblem check_set_name(std::string_view name) {
    if (name.empty()) return SetNameProblem::empty;
    std::size_t characters = 0;
    bool only_blanks = true;
    bool separator = false;
    // Characters are counted as code points, not bytes: a two-byte "é" counts once.
    for (std::size_t at = 0; at < name.size();) {
        const utf8::Decoded d = utf8::decode(name, at);
        // A decoded length of 0 marks bytes that are not UTF-8.
        if (d.length == 0) return SetNameProblem::not_utf8;
        if (is_control(d.code_point)) return SetNameProblem::control;
        separator = separator || d.code_point == '/' || d.code_point == '\\';
        only_blanks = only_blanks && is_blank(d.code_point);
        ++characters;
        at += d.length;
    }
    // Control and UTF-8 faults stop the scan at once; of the others, blank wins over separator and
    // separator over length, so 101 slashes give separator, not too_long.
    if (only_blanks) return SetNameProblem::blank;
    if (separator) return SetNameProblem::separator;
    if (characters > MOST_SET_NAME_CHARACTERS) return SetNameProblem::too_long;
    return SetNameProblem::none;
}

SetsParse parse_sets(std::string_view bytes) {
    SetsParse parse;
    const std::optional<JsonValue> document = parse_json(bytes);
    if (!document) {
        parse.problem = SetsParse::Problem::not_json;
        return parse;
    }
    const JsonValue::Object* top = document->if_object();
    const std::optional<long long> format = top ? number_member(*top, "format") : std::nullopt;
    // A missing, non-numeric or non-positive format means the text is no sets file at all.
    if (!format || *format < 1) {
        parse.problem = SetsParse::Problem::not_sets;
        return parse;
    }
    // A newer format is reported before anything else is read.
    if (*format > SETS_FORMAT) {
        parse.problem = SetsParse::Problem::newer_format;
        return parse;
    }
    SetCollection sets;
    // A missing "sets" member means no sets; one that is present but not an array rejects the
    // file.
    const JsonValue* listed = member(*top, "sets");
    if (listed && !listed->if_array()) {
        parse.problem = SetsParse::Problem::not_sets;
        return parse;
    }
    for (const JsonValue& entry : listed ? *listed->if_array() : JsonValue::Array{}) {
        const JsonValue::Object* o = entry.if_object();
        const std::string* name = o ? text_member(*o, "name") : nullptr;
        const JsonValue::Array* containers = o ? array_member(*o, "containers") : nullptr;
        ContainerSet set;
        // sets.find sees only the sets read so far, so it is the second of two sets with the same
        // name that rejects the whole file.
        if (!name || !containers || check_set_name(*name) != SetNameProblem::none || sets.find(*name) ||
            !read_refs(*containers, set.containers, parse.unknown_pairs)) {
            parse.problem = SetsParse::Problem::not_sets;
            return parse;
        }
        set.name = *name;
        sets.sets.push_back(std::move(set));
    }
    // A missing or null "parked" means nothing is parked.
    if (const JsonValue* parked = member(*top, "parked"); parked && !parked->is_null()) {
        Parking p;
        if (!parked->if_object() || !read_parked(*parked->if_object(), p, parse.unknown_pairs)) {
            parse.problem = SetsParse::Problem::not_sets;
            return parse;
        }
        sets.parked = std::move(p);
    }
    // `sets` is filled only when the whole file was read without a problem.
    parse.sets = std::move(sets);
    return parse;
}

std::string serialise_sets(const SetCollection& sets) {
    JsonValue::Array listed;
    for (const ContainerSet& s : sets.sets) {
        JsonValue::Array containers;
        for (const ContainerRef& c : s.containers) containers.push_back(container_ref_json(c));
        listed.push_back(JsonValue::Object{{"name", s.name}, {"containers", std::move(containers)}});
    }
    std::string out;
    append_json_indented(out,
                         JsonValue::Object{{"format", number(SETS_FORMAT)},
                                           {"sets", std::move(listed)},
                                           {"parked", sets.parked ? parked_json(*sets.parked) : JsonValue()}},
                         0);
    return out;
}

}  // namespace varnholt
