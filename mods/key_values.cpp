/*
 * Parses KeyValues text into a tree of KeyValue entries and looks entries up by key, ignoring
 * ASCII case. parse_key_values checks the size limit, then lets a Reader fill a root block.
 * read_block loops over quoted keys and recurses for each opening brace, up to the depth limit.
 * Any step that fails makes the whole parse give nothing.
 */
#include "key_values.h"

namespace varnholt {

namespace {

// Only A to Z are folded; other bytes, including non-ASCII ones, must match exactly.
bool same_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The entries up to the end of the text (depth 0) or up to the closing brace.
    bool read_block(KeyValue& into, int depth) {
        into.is_block = true;
        for (;;) {
            skip_blanks();
            // Running out of text is fine only at the top level; inside a block it means a closing
            // brace is missing.
            if (at_end()) return depth == 0;
            if (text_[pos_] == '}') {
                ++pos_;
                // A closing brace at depth 0 has no opening one and fails.
                return depth > 0;
            }
            KeyValue entry;
            if (!read_quoted(entry.key)) return false;
            skip_blanks();
            if (at_end()) return false;
            if (text_[pos_] == '{') {
                // The root is depth 0, so sixteen nested braces are accepted and a seventeenth is
                // refused.
                if (depth + 1 > KEY_VALUES_MAX_DEPTH) return false;
                ++pos_;
                if (!read_block(entry, depth + 1)) return false;
            } else if (!read_quoted(entry.text)) {
                return false;
            }
            into.block.push_back(std::move(entry));
        }
    }

private:
    bool at_end() const { return pos_ >= text_.size(); }

    void skip_blanks() {
        while (!at_end()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (!at_end() && text_[pos_] != '\n') ++pos_;
            } else {
                // A lone '/' is no blank; read_quoted then refuses it.
                return;
            }
        }
    }

    bool read_quoted(std::string& out) {
        if (at_end() || text_[pos_] != '"') return false;
        ++pos_;
        while (!at_end()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c == '\0') return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end has nothing to escape.
            if (at_end()) return false;
            switch (text_[pos_++]) {
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                default: return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

const KeyValue* KeyValue::find(std::string_view wanted) const {
    for (const KeyValue& entry : block)
        if (same_ascii_case(entry.key, wanted)) return &entry;
    return nullptr;
}

std::optional<std::string> KeyValue::text_of(std::string_view wanted) const {
    const KeyValue* entry = find(wanted);
    // An entry whose text is empty still gives an empty string, not nothing.
    if (entry == nullptr || entry->is_block) return std::nullopt;
    return entry->text;
}

std::optional<KeyValue> parse_key_values(std::string_view text) {
    // Checked before any reading, so an oversized text costs no parsing.
    if (text.size() > KEY_VALUES_MAX_BYTES) return std::nullopt;
    KeyValue root;
    Reader reader(text);
    if (!reader.read_block(root, 0)) return std::nullopt;
    return root;
}

}  // namespace varnholt
