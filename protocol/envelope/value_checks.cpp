/*
 * Rejects a colour text at the first character that breaks its form.
 */
#include "protocol/envelope/value_checks.h"

#include <cstddef>

bool is_hex_rgb_color(std::string_view text) {
    // The length test comes first, so empty text never reaches text[0].
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}
