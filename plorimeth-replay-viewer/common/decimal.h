#pragma once
// The unsigned decimal numbers that route paths carry (input indexes and
// recording tokens), with the failure texts the page expects.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace viewer {

// An optional single "+", then one or more ASCII digits, nothing else;
// leading zeros are allowed. Fails with "cannot parse integer from empty
// string", "invalid digit found in string" or "number too large to fit in
// target type".
std::expected<std::uint64_t, std::string> parse_decimal_u64(std::string_view text);

}  // namespace viewer
