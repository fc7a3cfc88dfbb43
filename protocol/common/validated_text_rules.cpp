/*
 * Scans UTF-8 text one character at a time and returns an error when it holds nothing but white
 * space. The identifier and timestamp rules end in the same scan, differing in the field name they
 * report and in letting an absent optional pass.
 */
#include "protocol/common/validated_text_rules.h"

#include <cstdint>

namespace stored {
namespace {

bool is_white_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool has_non_space(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t c = b;
        std::size_t len = 1;
        // Tested from the highest lead byte down, since 0xF0 would also pass the lower tests.
        if (b >= 0xF0) {
            c = b & 0x07u;
            len = 4;
        } else if (b >= 0xE0) {
            c = b & 0x0Fu;
            len = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1Fu;
            len = 2;
        }
        // Has to precede the loop, which would otherwise read past the end of a cut-off sequence.
        if (i + len > text.size()) return true;
        // For the bytes E2 80 83, c starts as 2, becomes 0x80 and then 0x2003, which is white
        // space.
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (!is_white_space(c)) return true;
        i += len;
    }
    // An empty text skips the loop and ends here too.
    return false;
}

codec::Result<void> require_validated_text(std::string_view field, std::string_view text) {
    if (has_non_space(text)) return {};
    return codec::fail(std::string(field) + ": must not be empty");
}

codec::Result<void> identifier_rule(const Identifier& text) { return require_validated_text("identifier", text); }

codec::Result<void> optional_identifier_rule(const std::optional<Identifier>& text) {
    if (text) return identifier_rule(*text);
    return {};
}

codec::Result<void> optional_timestamp_rule(const std::optional<std::string>& text) {
    if (text) return require_validated_text("timestamp", *text);
    return {};
}

}  // namespace stored
