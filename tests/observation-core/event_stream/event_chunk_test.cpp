/*
 * Checks the path from a protocol chunk to decoded event records. First the hex body and the kind
 * code are admitted and turned into bytes, then the body is read as a run of LEB128 numbers,
 * bitsets and payload bytes under the rules of a validated descriptor. Errors are compared as
 * debug text, since the same cause can appear plain or wrapped in MalformedChunkBody depending on
 * where the decoder was. Several bodies are written out byte by byte, so they also serve as worked
 * examples of the layout.
 */
#include "observation-core/event_stream/event_chunk.h"

#include <gtest/gtest.h>

#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;
using ese = EventStreamError;

namespace {

// Fills in only the fields that these admission cases vary. The kind and its numeric code are
// passed separately so that a case can make them disagree, and body_len counts decoded bytes, not
// hex characters.
ProtocolEventStreamChunk protocol_chunk(ProtocolEventStreamChunkKind kind, std::uint8_t code, std::string hex,
                                        std::uint64_t body_len) {
    ProtocolEventStreamChunk c;
    c.metadata.chunk_kind = kind;
    c.metadata.chunk_kind_code = code;
    c.metadata.body_len = body_len;
    c.body_hex = std::move(hex);
    return c;
}

TEST(EventChunkTest, ProtocolChunkKindAndHexRefusals) {
    using K = ProtocolEventStreamChunkKind;
    // Code 16 belongs to event_batch and code 2 to descriptor_amendment. A matching amendment is
    // recognised but still refused as unsupported, while a code that contradicts the named kind is
    // a mismatch. Under "other", a code that belongs to a known kind is a mismatch and an unknown
    // one such as 9 is unsupported. The text "zbc" is wrong in two ways, and its odd length is
    // reported ahead of the bad character.
    struct Case {
        const char* name;
        ProtocolEventStreamChunk chunk;
        std::string expected;
    } cases[] = {
        {"non-hex second char", protocol_chunk(K::event_batch, 16, "0g", 1),
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 1 } }"},
        {"odd length before characters", protocol_chunk(K::event_batch, 16, "zbc", 2),
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 3 } }"},
        {"event batch with code 2", protocol_chunk(K::event_batch, 2, "", 0),
         "ProtocolAdmissionChunkKindMismatch { chunk_kind: \"event_batch\", chunk_kind_code: 2 }"},
        {"amendment with code 2", protocol_chunk(K::descriptor_amendment, 2, "", 0), "DescriptorAmendmentUnsupported"},
        {"amendment with code 16", protocol_chunk(K::descriptor_amendment, 16, "", 0),
         "ProtocolAdmissionChunkKindMismatch { chunk_kind: \"descriptor_amendment\", chunk_kind_code: 16 }"},
        {"other with code 16", protocol_chunk(K::other, 16, "", 0),
         "ProtocolAdmissionChunkKindMismatch { chunk_kind: \"other\", chunk_kind_code: 16 }"},
        {"other with code 9", protocol_chunk(K::other, 9, "", 0),
         "ProtocolAdmissionUnsupportedChunkKind { chunk_kind_code: 9 }"},
        {"body length differs", protocol_chunk(K::event_batch, 16, "0A0b", 3),
         "ProtocolAdmissionBodyLengthMismatch { metadata_body_len: 3, body_hex_byte_count: 2 }"},
    };
    for (const auto& c : cases) {
        auto r = decode_protocol_event_chunk(c.chunk);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(debug_text(r.error()), c.expected) << c.name;
    }
    auto ok = decode_protocol_event_chunk(protocol_chunk(K::event_batch, 16, "0A0b", 2));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, (Bytes{0x0A, 0x0B}));
    EXPECT_EQ(ok->chunk_kind_code, 16);
}

TEST(EventChunkTest, Leb128Values) {
    // Each byte gives seven bits, lowest first: E5 8E 26 is 101 + 14 * 128 + 38 * 16384 = 624485.
    // Nine bytes cover 63 bits, so a tenth may add only the top bit: 01 completes UINT64_MAX and
    // 02 overflows. A tenth byte that asks for another, 81, is also an overflow and not a
    // truncation.
    struct Case {
        Bytes bytes;
        std::optional<std::uint64_t> value;
        const char* error;
    } cases[] = {
        {{0x00}, 0, nullptr},
        {{0x80, 0x00}, 0, nullptr},  // redundant encodings are accepted
        {{0xE5, 0x8E, 0x26}, 624485, nullptr},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, UINT64_MAX, nullptr},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, std::nullopt, "VarintOverflow"},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81}, std::nullopt, "VarintOverflow"},
        {{0x80}, std::nullopt, "TruncatedVarint"},
        {{}, std::nullopt, "TruncatedVarint"},
    };
    for (const auto& c : cases) {
        std::size_t cursor = 0;
        auto r = read_leb128_u64(c.bytes, cursor);
        if (c.value) {
            ASSERT_TRUE(r);
            EXPECT_EQ(*r, *c.value);
            // The cursor must end just past the number, because the next field of a body is read
            // from there.
            EXPECT_EQ(cursor, c.bytes.size());
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(debug_text(r.error()), c.error);
        }
    }
}

TEST(EventChunkTest, WorkedBodyExamples) {
    const auto plain = validated(descriptor({kind("tick")}));
    // 3, 0: delta 3, kind 0, at base 100.
    auto one = chunk(simple_body({{3, 0}}), 100, 1, 3, 3);
    auto events = decode_event_chunk_body(plain, std::nullopt, one);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].timestamp, 103u);
    // The second argument is the time of the last event before this chunk, which the first event
    // may equal but not precede.
    EXPECT_TRUE(decode_event_chunk_body(plain, 103, one));  // an equal time is accepted

    // The numbers after the body are base time, record count, first delta and last delta. A record
    // at 100 + 3 has to agree with all of them, so a last delta of 4 or a count of 2 is refused.
    // The first delta is read ahead of the record loop's error wrapping: 83 alone gives a plain
    // TruncatedVarint, but a kind cut short at 80 gives the wrapped form. UINT64_MAX - 1 plus a
    // delta of 2 does not fit in 64 bits and must not wrap round.
    struct Refusal {
        const char* name;
        EventChunk chunk;
        std::optional<std::uint64_t> previous;
        std::string expected;
    } refusals[] = {
        {"last delta differs", chunk(simple_body({{3, 0}}), 100, 1, 3, 4), std::nullopt, "ChunkRangeMismatch"},
        {"earlier than the previous chunk", one, 104, "NonIncreasingTimestamp { previous: 104, next: 103 }"},
        {"count differs", chunk(simple_body({{3, 0}}), 100, 2, 3, 3), std::nullopt,
         "ChunkRecordCountMismatch { declared: 2, decoded: 1 }"},
        {"empty body with a count", chunk({}, 100, 1, 0, 0), std::nullopt,
         "ChunkRecordCountMismatch { declared: 1, decoded: 0 }"},
        {"unknown kind is wrapped", chunk(simple_body({{3, 7}}), 100, 1, 3, 3), std::nullopt,
         "MalformedChunkBody { reason: \"UnknownEventKindIndex { index: 7 }\" }"},
        {"truncated first delta is plain", chunk({0x83}, 100, 1, 3, 3), std::nullopt, "TruncatedVarint"},
        {"truncated kind is wrapped", chunk({0x03, 0x80}, 100, 1, 3, 3), std::nullopt,
         "MalformedChunkBody { reason: \"TruncatedVarint\" }"},
        {"running time overflows", chunk(simple_body({{2, 0}}), UINT64_MAX - 1, 1, 2, 2), std::nullopt,
         "TimestampOverflow"},
    };
    for (const auto& c : refusals) {
        auto r = decode_event_chunk_body(plain, c.previous, c.chunk);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(debug_text(r.error()), c.expected) << c.name;
    }
    // With no records there is no time to compare, so neither the base of 100 behind the previous
    // 500 nor the deltas of 9 cause a refusal.
    auto empty = decode_event_chunk_body(plain, 500, chunk({}, 100, 0, 9, 9));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(EventChunkTest, FullEventLayoutExample) {
    auto d = descriptor(
        {kind("a"), kind("b"), kind("c", std::nullopt, fixed(2), 4, ProtocolEventStreamSourcePolicy::optional)}, 2, 3);
    const auto v = validated(std::move(d));
    // Read in order: delta 5 gives time 55, kind 2 is "c", and presence byte 07 announces source,
    // flags and sequence but no auxiliary value. Then come source 1, flag bitset 05 for flags 0
    // and 2, two payload bytes whose fixed length is not stored, and 2A for sequence 42.
    auto events =
        decode_event_chunk_body(v, std::nullopt, chunk({0x05, 0x02, 0x07, 0x01, 0x05, 0xAA, 0xBB, 0x2A}, 50, 1, 5, 5));
    ASSERT_TRUE(events) << debug_text(events.error());
    const EventRecord& e = (*events)[0];
    EXPECT_EQ(e.timestamp, 55u);
    EXPECT_EQ(e.event_kind_index, 2u);
    EXPECT_EQ(e.source_index, 1u);
    EXPECT_EQ(e.flag_indexes.to_vector(), (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(e.payload.to_vector(), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(e.sequence, 42u);
    EXPECT_FALSE(e.auxiliary_value);
}

TEST(EventChunkTest, PresenceFlagsAndPayloadRules) {
    struct Case {
        const char* name;
        EventStreamDescriptor descriptor;
        Bytes body;
        std::string expected;  // empty: decodes
    };
    auto three_bits = descriptor({kind("k", std::nullopt, no_payload(), 3)});
    auto sixty_four = descriptor({kind("k", std::nullopt, no_payload(), 64)});
    auto no_flags = descriptor({kind("k", std::nullopt, no_payload(), 2)});
    auto var = descriptor({kind("k", std::nullopt, variable(4))});
    auto fix = descriptor({kind("k", std::nullopt, fixed(3))});
    // With 65 flags the field is no longer a bitset but a count followed by that many indexes, the
    // form used by the last cases below.
    auto many_flags = descriptor({kind("k", std::nullopt, no_payload(), 2)}, 0, 65);
    // Bodies begin with delta 0 and kind 0, so the third byte is the first one under test. A width
    // of 3 allows presence bits 0 to 2, which makes 08 invalid; a width of 64 takes eight bytes
    // and has no bits left over. Flag index 65 is one past the last of 65 declared flags. The
    // announced count FF FF FF FF 0F is 4294967295, yet only one index follows, so decoding stops
    // at the missing second one.
    Case cases[] = {
        {"bit above the width",
         three_bits,
         {0, 0, 0x08},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"presence bitset has bits outside declared "
         "width\\\" }\" }"},
        {"bitset missing",
         three_bits,
         {0, 0},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"presence bitset is truncated\\\" }\" }"},
        {"64 bits take every pattern", sixty_four, {0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {"no flags still need one zero byte", no_flags, {0, 0, 0x02, 0x00}, ""},
        {"no flags and a set bit",
         no_flags,
         {0, 0, 0x02, 0x01},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"event flag bitset has bits outside declared "
         "width\\\" }\" }"},
        {"flag byte missing",
         no_flags,
         {0, 0, 0x02},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"event flag bitset is truncated\\\" }\" }"},
        {"variable payload above its maximum",
         var,
         {0, 0, 5, 1, 2, 3, 4, 5},
         "MalformedChunkBody { reason: \"PayloadSizeExceedsLimit { event_kind_index: 0, max_size: 4, actual: 5 }\" }"},
        {"variable payload short",
         var,
         {0, 0, 3, 1},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"variable payload is truncated\\\" }\" }"},
        {"fixed payload short",
         fix,
         {0, 0, 1, 2},
         "MalformedChunkBody { reason: \"MalformedChunkBody { reason: \\\"fixed payload is truncated\\\" }\" }"},
        {"counted flags keep repeats", many_flags, {0, 0, 0x02, 2, 3, 3}, ""},
        {"counted flag not declared",
         many_flags,
         {0, 0, 0x02, 1, 65},
         "MalformedChunkBody { reason: \"UnknownEventFlagIndex { index: 65 }\" }"},
        {"huge announced flag count ends with the body",
         many_flags,
         {0, 0, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1},
         "MalformedChunkBody { reason: \"TruncatedVarint\" }"},
    };
    for (auto& c : cases) {
        const auto v = validated(c.descriptor);
        auto r = decode_event_chunk_body(v, std::nullopt, chunk(c.body, 0, 1, 0, 0));
        if (c.expected.empty()) {
            // The error text is built only if this check fails, so a successful result is never
            // asked for its error.
            EXPECT_TRUE(r) << c.name << ": " << debug_text(r.error());
        } else {
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(debug_text(r.error()), c.expected) << c.name;
        }
    }
    const auto v = validated(many_flags);
    auto r = decode_event_chunk_body(v, std::nullopt, chunk({0, 0, 0x02, 2, 3, 3}, 0, 1, 0, 0));
    // Repeated indexes in the counted form are stored as written, neither merged nor sorted.
    EXPECT_EQ((*r)[0].flag_indexes.to_vector(), (std::vector<std::uint64_t>{3, 3}));
    // More flags than fit inline move to the heap and keep their order.
    auto longer = decode_event_chunk_body(v, std::nullopt, chunk({0, 0, 0x02, 5, 9, 1, 64, 1, 0}, 0, 1, 0, 0));
    ASSERT_TRUE(longer);
    EXPECT_EQ((*longer)[0].flag_indexes.to_vector(), (std::vector<std::uint64_t>{9, 1, 64, 1, 0}));
    // A copied record has to compare equal by its contents even when its flag list has moved to
    // the heap.
    auto copy = (*longer)[0];
    EXPECT_EQ(copy, (*longer)[0]);
}

}  // namespace
