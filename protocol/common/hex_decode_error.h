/*
 * Keeps the reason for a failed decoding as one of two records in a variant. Each record offers
 * debug_name and debug_fields, which debugging::write_union reads, so a length of 3 prints as
 * OddLength { len: 3 }.
 */
#pragma once
// The hexadecimal decoding error that the sample-stream and event-stream
// errors carry, with its debugging form.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "protocol/common/debugging_form.h"

struct HexDecodeError {
    struct OddLength {
        static constexpr std::string_view debug_name = "OddLength";
        std::uint64_t len{};
        // The tuple entry refers to len without copying it, so it must not outlive this record.
        auto debug_fields() const { return std::tuple{debugging::named("len", len)}; }
        friend bool operator==(const OddLength&, const OddLength&) = default;
    };
    struct NonHexCharacter {
        static constexpr std::string_view debug_name = "NonHexCharacter";
        std::uint64_t position{};
        auto debug_fields() const { return std::tuple{debugging::named("position", position)}; }
        friend bool operator==(const NonHexCharacter&, const NonHexCharacter&) = default;
    };
    // A default-constructed error holds the first alternative, OddLength with len 0.
    std::variant<OddLength, NonHexCharacter> value;
    friend bool operator==(const HexDecodeError&, const HexDecodeError&) = default;
};
void write_debugging_form(std::string& out, const HexDecodeError& value);
