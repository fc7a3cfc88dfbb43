/*
 * Decides whether a text is blank and trims it, judging whole code points and not bytes. Both
 * public functions step through the text with next_code_point, which moves the index forward
 * itself, and test each result with is_white_space.
 */
#include "protocol/common/validated_text.h"

#include <cstdint>
#include <ostream>

namespace {

// The Unicode White_Space property.
constexpr std::uint32_t kWhiteSpace[][2] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

bool is_white_space(std::uint32_t cp) {
    for (const auto& range : kWhiteSpace) {
        if (cp >= range[0] && cp <= range[1]) return true;
    }
    return false;
}

// Decodes one code point at `i`; a malformed sequence decodes as one byte
// that is no white space.
std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    std::uint32_t cp = c;
    if (c >= 0xC0 && c < 0xE0) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c < 0xF0) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c < 0xF8) {
        len = 4;
        cp = c & 0x07;
    } else if (c >= 0x80) {
        // A stray continuation byte or a lead from 0xF8 up; U+FFFD stands in for it because it is
        // outside the white-space table.
        ++i;
        return 0xFFFD;
    }
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the bytes after it are examined afresh.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

}  // namespace

std::string ValidationError::to_string() const {
    std::string out(field);
    out += ": ";
    out += message;
    return out;
}

std::ostream& operator<<(std::ostream& out, const ValidationError& error) {
    return out << error.field << ": " << error.message;
}

bool has_non_whitespace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_white_space(next_code_point(text, i))) return true;
    }
    return false;
}

std::string_view trim_white_space(std::string_view text) {
    // begin at text.size() means nothing visible has been found yet.
    std::size_t begin = text.size();
    std::size_t end = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        if (is_white_space(next_code_point(text, i))) continue;
        if (begin == text.size()) begin = at;
        // i is already past the visible character here. For " a b " this leaves begin 1 and end 4,
        // giving "a b".
        end = i;
    }
    // The result points into the caller's text; a blank text leaves end at 0 and gives an empty
    // view.
    return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}
