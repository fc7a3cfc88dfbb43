#pragma once
// The failure cases that the sample-stream and the event-stream errors both
// hold, under the same names with the same fields: declared once here and
// taken into each family with `using`, so that a case raised by the one
// family's code is the same type, prints the same debugging form and
// compares the same in the other.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "protocol/common/debugging_form.h"
#include "protocol/common/hex_decode_error.h"
#include "protocol/common/validated_text.h"

namespace stream_error {

struct InvalidSessionIntent {
    std::string reason;
    PLORIMETH_DESCRIBE(InvalidSessionIntent, reason);
};
struct FixedWindowCaptureNotTriggered {
    PLORIMETH_DESCRIBE(FixedWindowCaptureNotTriggered);
};
struct InvalidViewProjection {
    std::string reason;
    PLORIMETH_DESCRIBE(InvalidViewProjection, reason);
};
struct DumpBoundsRequired {
    PLORIMETH_DESCRIBE(DumpBoundsRequired);
};
struct ProtocolProjectionFailed {
    std::string reason;
    PLORIMETH_DESCRIBE(ProtocolProjectionFailed, reason);
};
struct ProtocolAdmissionInvalidHex {
    HexDecodeError reason;
    PLORIMETH_DESCRIBE(ProtocolAdmissionInvalidHex, reason);
};
struct ProtocolAdmissionBodyLengthMismatch {
    std::uint64_t metadata_body_len{};
    std::uint64_t body_hex_byte_count{};
    PLORIMETH_DESCRIBE(ProtocolAdmissionBodyLengthMismatch, metadata_body_len, body_hex_byte_count);
};
struct ProtocolAdmissionUsizeOverflow {
    std::string_view field;
    std::uint64_t value{};
    PLORIMETH_DESCRIBE(ProtocolAdmissionUsizeOverflow, field, value);
};
struct UnknownViewChannel {
    Identifier channel_id;
    PLORIMETH_DESCRIBE(UnknownViewChannel, channel_id);
};
struct OffsetOverflow {
    PLORIMETH_DESCRIBE(OffsetOverflow);
};

}  // namespace stream_error
