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
        std::uint64_t len{};
        PLORIMETH_DESCRIBE(OddLength, len);
    };
    struct NonHexCharacter {
        std::uint64_t position{};
        PLORIMETH_DESCRIBE(NonHexCharacter, position);
    };
    std::variant<OddLength, NonHexCharacter> value;
    friend bool operator==(const HexDecodeError&, const HexDecodeError&) = default;
};
void write_debugging_form(std::string& out, const HexDecodeError& value);
