/*
 * Parses UTF-8 bytes into a JsonValue with a recursive-descent Reader that moves one position
 * through a string_view. document skips whitespace, reads one value and requires the input to end
 * there. value picks object, array, string, a literal or number by the first byte. object and
 * array call value back for each member or element and pass the nesting depth along, so either can
 * reject more than MAX_JSON_DEPTH levels. A failing method does not restore the position, and
 * parse_json turns any failure into nullopt.
 */
#include "settings/json_reader.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "platform/utf8.h"

namespace varnholt {
namespace {

// A recursive-descent reader; every method answers false on the first error.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    bool document(JsonValue& out) {
        skip_whitespace();
        if (!value(out, 0)) return false;
        skip_whitespace();
        // Trailing text such as "1 2" or "{}x" leaves pos_ short of the end and rejects the whole
        // input.
        return pos_ == in_.size();
    }

private:
    bool at(char c) const { return pos_ < in_.size() && in_[pos_] == c; }

    bool take(char c) {
        if (!at(c)) return false;
        ++pos_;
        return true;
    }

    bool at_digit() const { return pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; }

    void skip_whitespace() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    // `depth` is the number of arrays and objects around the value.
    bool value(JsonValue& out, int depth) {
        // Empty input, or input that ends where a value is due (after ':', ',' or '['), fails
        // here.
        if (pos_ >= in_.size()) return false;
        switch (in_[pos_]) {
        // The depth is raised before object or array checks it, so the outermost container counts
        // as 1 and the inner array of "[[]]" as 2; 1024 nested levels pass and a 1025th fails.
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text)) return false;
            out = JsonValue(std::move(text));
            return true;
        }
        case 't': return literal("true", JsonValue(true), out);
        case 'f': return literal("false", JsonValue(false), out);
        case 'n': return literal("null", JsonValue(nullptr), out);
        // Any other first byte, including a stray '}' or the 'N' of NaN, goes to number, which
        // rejects anything not starting with '-' or a digit.
        default: return number(out);
        }
    }

    bool literal(std::string_view word, JsonValue value, JsonValue& out) {
        // substr clamps at the end, so a cut-off "tru" compares unequal and fails; only the word
        // is checked, and "trueX" fails later on its trailing bytes.
        if (in_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        out = std::move(value);
        return true;
    }

    bool object(JsonValue& out, int depth) {
        if (depth > MAX_JSON_DEPTH) return false;
        ++pos_;  // '{'
        JsonValue::Object members;
        std::unordered_map<std::string, std::size_t> position;  // key -> index in members
        skip_whitespace();
        if (!take('}')) {
            for (;;) {
                skip_whitespace();
                std::string key;
                // Keys must be strings, so an unquoted key, or a comma right before '}', fails
                // here.
                if (!at('"') || !string(key)) return false;
                skip_whitespace();
                if (!take(':')) return false;
                skip_whitespace();
                JsonValue member;
                // Member values are read at the object's own depth; a nested container gets depth
                // + 1 inside value.
                if (!value(member, depth)) return false;
                // A repeated key overwrites the earlier member's value in place:
                // {"a":1,"b":2,"a":3} gives a:3 then b:2.
                const auto [it, added] = position.try_emplace(key, members.size());
                if (added)
                    members.push_back({std::move(key), std::move(member)});
                else
                    members[it->second].value = std::move(member);
                skip_whitespace();
                if (take('}')) break;
                if (!take(',')) return false;
            }
        }
        out = JsonValue(std::move(members));
        return true;
    }

    bool array(JsonValue& out, int depth) {
        if (depth > MAX_JSON_DEPTH) return false;
        ++pos_;  // '['
        JsonValue::Array elements;
        skip_whitespace();
        if (!take(']')) {
            for (;;) {
                skip_whitespace();
                JsonValue element;
                // After a comma an element is required, so [1,] fails when number meets ']'.
                if (!value(element, depth)) return false;
                elements.push_back(std::move(element));
                skip_whitespace();
                if (take(']')) break;
                // Anything other than ',' or ']' after an element, as in [1 2], rejects the array.
                if (!take(',')) return false;
            }
        }
        out = JsonValue(std::move(elements));
        return true;
    }

    bool number(JsonValue& out) {
        const std::size_t start = pos_;
        take('-');
        if (!at_digit()) return false;
        // A leading 0 takes no further digits, so in "01" the value ends after the 0 and the '1'
        // is rejected by whatever reads next.
        if (!take('0'))
            while (at_digit()) ++pos_;
        if (take('.')) {
            if (!at_digit()) return false;
            while (at_digit()) ++pos_;
        }
        // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" fail.
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!at_digit()) return false;
            while (at_digit()) ++pos_;
        }
        // The token is stored verbatim, e.g. "-1.50E+3", with no conversion.
        out = JsonValue(JsonNumber{std::string(in_.substr(start, pos_ - start))});
        return true;
    }

    bool string(std::string& out) {
        ++pos_;  // '"'
        for (;;) {
            const std::size_t run = pos_;
            // Copies a run of plain ASCII in one append; the run stops at a quote, a backslash, a
            // control byte or any byte of 0x80 and above.
            while (pos_ < in_.size()) {
                const auto c = static_cast<unsigned char>(in_[pos_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++pos_;
            }
            out.append(in_.substr(run, pos_ - run));
            // Reaching the end without a closing quote rejects the string.
            if (pos_ >= in_.size()) return false;
            const auto c = static_cast<unsigned char>(in_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            // Raw control bytes are not allowed inside a JSON string; only their escapes are.
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            // A byte of 0x80 or above must start a well-formed UTF-8 sequence, which is copied
            // unchanged; a malformed one rejects the whole input.
            const utf8::Decoded decoded = utf8::decode(in_, pos_);
            if (decoded.length == 0) return false;
            out.append(in_.substr(pos_, decoded.length));
            pos_ += decoded.length;
        }
    }

    bool escape(std::string& out) {
        ++pos_;  // '\'
        if (pos_ >= in_.size()) return false;
        const char c = in_[pos_++];
        switch (c) {
        case '"': out.push_back('"'); return true;
        case '\\': out.push_back('\\'); return true;
        case '/': out.push_back('/'); return true;
        case 'b': out.push_back('\b'); return true;
        case 'f': out.push_back('\f'); return true;
        case 'n': out.push_back('\n'); return true;
        case 'r': out.push_back('\r'); return true;
        case 't': out.push_back('\t'); return true;
        case 'u': break;
        default: return false;
        }
        char32_t code_point = 0;
        if (!hex4(code_point)) return false;
        if (code_point >= 0xD800 && code_point <= 0xDBFF && in_.substr(pos_, 2) == "\\u") {
            // With the escape of a low surrogate right after it, a high one makes a pair.
            const std::size_t next = pos_;
            pos_ += 2;
            char32_t low = 0;
            if (!hex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF)
                code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
            else
                pos_ = next;  // that escape stands on its own
        }
        // A surrogate without its partner is kept as one (see JsonValue).
        utf8::append(out, code_point);
        return true;
    }

    bool hex4(char32_t& out) {
        // Fewer than four bytes left fails before any is read, so pos_ never passes the end.
        if (in_.size() - pos_ < 4) return false;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = in_[pos_++];
            // Each hex digit shifts in four bits: "00e9" builds 0xE9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<char32_t>(c - 'A' + 10);
            else
                return false;
        }
        out = v;
        return true;
    }

    std::string_view in_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonValue> parse_json(std::string_view bytes) {
    JsonValue value;
    // On failure the partly filled value is dropped.
    if (!Reader(bytes).document(value)) return std::nullopt;
    return value;
}

}  // namespace varnholt
