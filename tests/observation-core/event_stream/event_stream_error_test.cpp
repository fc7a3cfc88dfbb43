/*
 * Builds one error value per listed alternative and compares its debug text with an exact string,
 * so a changed field name, order or quoting fails here.
 */
#include "observation-core/event_stream/event_stream_error.h"

#include <gtest/gtest.h>

namespace {

using ese = EventStreamError;

// The forms that wrapped batch failures and replay details depend on.
TEST(EventStreamErrorTest, DebugForms) {
    // Built first because it serves twice: as a case by itself and, through its own text, as the
    // reason of an outer error. Nesting escapes each inner quote once more.
    const EventStreamError inner{ese::MalformedChunkBody{"presence bitset is truncated"}};
    struct Case {
        EventStreamError error;
        const char* text;
    } cases[] = {
        {{ese::OffsetOverflow{}}, "OffsetOverflow"},
        {{ese::ChunkRecordCountMismatch{3, 2}}, "ChunkRecordCountMismatch { declared: 3, decoded: 2 }"},
        {inner, "MalformedChunkBody { reason: \"presence bitset is truncated\" }"},
        {{ese::MalformedChunkBody{debug_text(inner)}},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"presence bitset is truncated\\\" }\" }"},
        {{ese::DescriptorIndexOutOfRange{"sources", 4, 2}},
         "DescriptorIndexOutOfRange { table: \"sources\", index: 4, max_exclusive: 2 }"},
        {{ese::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::OddLength{3}}}},
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 3 } }"},
        {{ese::UnknownViewChannel{Identifier("a\"b")}}, "UnknownViewChannel { channel_id: Identifier(\"a\\\"b\") }"},
    };
    // The match is on the whole text, including spaces and braces.
    for (const auto& c : cases) EXPECT_EQ(debug_text(c.error), c.text);
}

}  // namespace
