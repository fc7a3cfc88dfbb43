#include "plorimeth-replay-viewer/common/decimal.h"

#include <limits>

namespace viewer {

std::expected<std::uint64_t, std::string> parse_decimal_u64(std::string_view text) {
    if (text.empty()) return std::unexpected("cannot parse integer from empty string");
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    // A lone "+" is a digit error, not an empty string.
    if (digits.empty()) return std::unexpected("invalid digit found in string");
    std::uint64_t value = 0;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Left to right, stopping at the first problem, so "99…9x" with an
    // overflow before the letter is reported as too large.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::unexpected("invalid digit found in string");
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        if (value > (max - d) / 10) return std::unexpected("number too large to fit in target type");
        value = value * 10 + d;
    }
    return value;
}

}  // namespace viewer
