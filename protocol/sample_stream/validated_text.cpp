/*
 * Decodes UTF-8 by hand to decide whether a text holds anything besides white space, and builds
 * the identifier and timestamp checks on that one test. The two checks differ in their error text
 * alone, so text made of spaces fails with the same "must not be empty" message as an empty
 * string.
 */
#include "protocol/sample_stream/validated_text.h"

#include <cstdint>

namespace sample_stream_text {
namespace {

bool is_white_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

// Stops at the first visible code point; an empty text never enters the loop and gives false.
bool has_non_whitespace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t c = lead;
        std::size_t len = 1;
        if (lead >= 0xF0) { c = lead & 0x07u; len = 4; }
        else if (lead >= 0xE0) { c = lead & 0x0Fu; len = 3; }
        else if (lead >= 0xC0) { c = lead & 0x1Fu; len = 2; }
        // The JSON reader refuses malformed UTF-8, so a cut sequence here can
        // only come from code; it is not white space either way.
        if (i + len > text.size()) return true;
        // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 0xC0, then 0x3000,
        // which is white space.
        for (std::size_t k = 1; k < len; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (!is_white_space(c)) return true;
        i += len;
    }
    return false;
}

codec::Result<void> require_identifier(std::string_view text) {
    if (has_non_whitespace(text)) return {};
    return codec::fail("identifier: must not be empty");
}

codec::Result<void> require_timestamp(std::string_view text) {
    if (has_non_whitespace(text)) return {};
    return codec::fail("timestamp: must not be empty");
}

}  // namespace sample_stream_text
