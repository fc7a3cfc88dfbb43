#include "observation-core/sample_stream/error.h"

#include <gtest/gtest.h>

namespace {

using sample_stream::SampleHexError;
using E = sample_stream::SampleStreamError;

TEST(SampleStreamError, TextForms) {
    struct Case { E error; const char* text; };
    const Case cases[] = {
        {E::OffsetOverflow{}, "OffsetOverflow"},
        {E::PartialFrame{7, 6}, "PartialFrame { frame_bytes: 7, frame_size: 6 }"},
        {E::InvalidServiceInverse{4, 1, 255}, "InvalidServiceInverse { frame_index: 4, service: 1, inverse: 255 }"},
        {E::InvalidChannelDisplayMetadata{"temp", "display_range", "requires min < max and a finite span"},
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"temp\"), field: \"display_range\", reason: "
         "\"requires min < max and a finite span\" }"},
        {E::DescriptorCodec{"bad \"x\" at line 1"}, "DescriptorCodec(\"bad \\\"x\\\" at line 1\")"},
        {E::ProtocolAdmissionInvalidHex{SampleHexError{SampleHexError::NonHexCharacter{3}}},
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 3 } }"},
        {E::ProtocolAdmissionInvalidHex{SampleHexError{SampleHexError::OddLength{7}}},
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 7 } }"},
        {E::UnknownViewChannel{"a\\b\n\t\x01"}, "UnknownViewChannel { channel_id: Identifier(\"a\\\\b\\n\\t\\u{1}\") }"},
        {E::InvalidRecordingName{"caf\xC3\xA9", "r"}, "InvalidRecordingName { name: \"caf\xC3\xA9\", reason: \"r\" }"},
        {E::ProtocolAdmissionFrameMetadataMismatch{"service", 1, 3},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"service\", expected: 1, actual: 3 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

}  // namespace
