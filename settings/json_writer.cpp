/*
 * Turns JsonValue trees back into JSON text in two layouts. append_json_string escapes each string
 * to pure ASCII and append_scalar writes the scalar kinds. append_compact recurses with no
 * whitespace for json_compact. The two append_json_indented overloads recurse with CR LF line ends
 * and four-blank indents, and the object overload also serves members passed without a JsonValue
 * around them. Each function appends to the caller's string and never clears it.
 */
#include "settings/json_writer.h"

#include "platform/utf8.h"

namespace varnholt {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "    ";

void append_u_escape(std::string& out, char32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(unit >> shift) & 0xF]);
}

void new_line(std::string& out, int level) {
    out += kLineEnd;
    for (int i = 0; i < level; ++i) out += kIndent;
}

void append_compact(std::string& out, const JsonValue& value);

// Null is the only kind that reaches the last branch, since both callers handle arrays and objects
// before calling this.
void append_scalar(std::string& out, const JsonValue& value) {
    if (const bool* b = value.if_bool())
        out += *b ? "true" : "false";
    else if (const JsonNumber* n = value.if_number())
        out += n->text;
    else if (const std::string* s = value.if_string())
        append_json_string(out, *s);
    else
        out += "null";
}

void append_compact(std::string& out, const JsonValue& value) {
    if (const JsonValue::Array* elements = value.if_array()) {
        out.push_back('[');
        for (std::size_t i = 0; i < elements->size(); ++i) {
            if (i > 0) out.push_back(',');
            append_compact(out, (*elements)[i]);
        }
        out.push_back(']');
    } else if (const JsonValue::Object* members = value.if_object()) {
        out.push_back('{');
        for (std::size_t i = 0; i < members->size(); ++i) {
            if (i > 0) out.push_back(',');
            append_json_string(out, (*members)[i].key);
            out.push_back(':');
            append_compact(out, (*members)[i].value);
        }
        out.push_back('}');
    } else {
        append_scalar(out, value);
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        // Printable ASCII other than quote and backslash is copied byte by byte; 0x7F is excluded,
        // so DEL gets escaped.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
            ++pos;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x80) {
                append_u_escape(out, c);  // other control characters and DEL
                break;
            }
            // A nonzero result marks a lone surrogate held in three bytes; it is written as its
            // own escape and those three bytes are skipped.
            if (const char32_t surrogate = utf8::surrogate_at(text, pos)) {
                append_u_escape(out, surrogate);
                pos += 3;
                continue;
            }
            const utf8::Decoded decoded = utf8::decode(text, pos);
            if (decoded.length == 0) {
                append_u_escape(out, 0xFFFD);
                ++pos;
                continue;
            }
            if (decoded.code_point < 0x10000) {
                append_u_escape(out, decoded.code_point);
            } else {
                const char32_t offset = decoded.code_point - 0x10000;
                append_u_escape(out, 0xD800 + (offset >> 10));
                append_u_escape(out, 0xDC00 + (offset & 0x3FF));
            }
            pos += decoded.length;
            continue;
        }
        // Only the single-byte cases of the switch reach this advance; the multi-byte ones move
        // pos themselves and continue.
        ++pos;
    }
    out.push_back('"');
}

// At level 0, {"a":[1]} becomes '{', CR LF, four blanks, "a": '[', CR LF, eight blanks, 1, CR LF,
// four blanks, ']', CR LF, '}'.
void append_json_indented(std::string& out, const JsonValue::Object& members, int level) {
    if (members.empty()) {
        out += "{}";
        return;
    }
    out.push_back('{');
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The comma comes before the line break, so it ends the previous member's line.
        if (i > 0) out.push_back(',');
        new_line(out, level + 1);
        append_json_string(out, members[i].key);
        out += ": ";
        // The value starts on the key's line one level deeper, so its closing bracket is indented
        // like the key.
        append_json_indented(out, members[i].value, level + 1);
    }
    new_line(out, level);
    out.push_back('}');
}

void append_json_indented(std::string& out, const JsonValue& value, int level) {
    if (const JsonValue::Object* members = value.if_object()) {
        append_json_indented(out, *members, level);
    } else if (const JsonValue::Array* elements = value.if_array()) {
        if (elements->empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < elements->size(); ++i) {
            if (i > 0) out.push_back(',');
            new_line(out, level + 1);
            append_json_indented(out, (*elements)[i], level + 1);
        }
        new_line(out, level);
        out.push_back(']');
    } else {
        append_scalar(out, value);
    }
}

std::string json_compact(const JsonValue& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

}  // namespace varnholt
