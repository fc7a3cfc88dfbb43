#include "observation-core/event_stream/event_stream_error.h"

#include <gtest/gtest.h>

namespace {

namespace ese = event_stream_error;

TEST(EventStreamErrorTest, DebugForms) {
    const EventStreamError inner = ese::MalformedChunkBody{"presence bitset is truncated"};
    struct Case {
        EventStreamError error;
        const char* text;
    } cases[] = {
        {ese::OffsetOverflow{}, "OffsetOverflow"},
        {ese::ChunkRecordCountMismatch{3, 2}, "ChunkRecordCountMismatch { declared: 3, decoded: 2 }"},
        {inner, "MalformedChunkBody { reason: \"presence bitset is truncated\" }"},
        {ese::MalformedChunkBody{debug_text(inner)},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"presence bitset is truncated\\\" }\" }"},
        {ese::InvalidFormat{"x", 2}, "InvalidFormat { format_id: \"x\", format_version: 2 }"},
        {ese::DescriptorIndexOutOfRange{"sources", 4, 2},
         "DescriptorIndexOutOfRange { table: \"sources\", index: 4, max_exclusive: 2 }"},
        {ese::ProtocolAdmissionInvalidHex{HexDecodeError{hex_decode_error::OddLength{3}}},
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 3 } }"},
        {ese::UnknownViewChannel{"a\"b"}, "UnknownViewChannel { channel_id: Identifier(\"a\\\"b\") }"},
        {ese::InvalidViewProjection{std::string("tab\there\nnul\0x", 14)}, "InvalidViewProjection { reason: \"tab\\there\\nnul\\0x\" }"},
        {ese::InvalidViewProjection{"e\xCC\x81 l'\xC3\xA9t\xC3\xA9"}, "InvalidViewProjection { reason: \"e\\u{301} l'\xC3\xA9t\xC3\xA9\" }"},
    };
    for (const auto& c : cases) EXPECT_EQ(debug_text(c.error), c.text);
}

}  // namespace
