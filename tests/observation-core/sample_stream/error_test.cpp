/*
 * Fixes the printed form of stream errors, one row for each shape: named fields, a single unnamed
 * value, a nested error and a bare name.
 */
#include "observation-core/sample_stream/error.h"

#include <gtest/gtest.h>

namespace {

using E = SampleStreamError;

// The forms the stream core's own messages rely on.
TEST(SampleStreamError, DebuggingForms) {
    struct Case {
        // The outer braces build the error and the inner ones its alternative.
        E error;
        const char* text;
    };
    const Case cases[] = {
        {{E::InvalidServiceInverse{4, 1, 255}}, "InvalidServiceInverse { frame_index: 4, service: 1, inverse: 255 }"},
        {{E::InvalidChannelDisplayMetadata{"temp", "display_range", "requires min < max and a finite span"}},
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"temp\"), field: \"display_range\", reason: "
         "\"requires min < max and a finite span\" }"},
        {{E::DescriptorCodec{"bad \"x\""}}, "DescriptorCodec(\"bad \\\"x\\\"\")"},
        {{E::ProtocolAdmissionInvalidHex{{HexDecodeError::NonHexCharacter{3}}}},
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 3 } }"},
        {{E::OffsetOverflow{}}, "OffsetOverflow"},
    };
    // Quotes inside a text are escaped, while numbers such as 255 print in decimal.
    for (const auto& c : cases) EXPECT_EQ(debugging_form(c.error), c.text);
}

}  // namespace
