/*
 * Decodes event chunks in two stages: hexadecimal text to a packed body, then the body to event
 * records. The first stage admits event batches alone and checks the text and its length; the
 * second walks the body with one shared cursor, adding up time deltas and reading the rest of each
 * event as its kind in the descriptor dictates. Fields carry no tags, so the reading order is the
 * format, and one misread length would shift everything after it. A failure in either stage
 * returns an error and no partial result.
 */
#include "observation-core/event_stream/event_chunk.h"

using ese = EventStreamError;

namespace {

// Accepts both letter cases; -1 marks any other character, so callers test for a negative value.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

EventStreamError malformed(std::string reason) { return EventStreamError{ese::MalformedChunkBody{std::move(reason)}}; }

// Failures after an event's time delta are reported inside MalformedChunkBody
// so that the caller can tell a damaged event from a damaged chunk frame.
EventStreamError wrapped(const EventStreamError& inner) {
    // The inner error survives as text only; its type can no longer be tested by the caller.
    return EventStreamError{ese::MalformedChunkBody{debug_text(inner)}};
}

// Lowest byte first: 34 12 reads as 0x1234. The caller must have checked that n bytes remain, and
// n may be at most 8, since a larger shift is undefined.
std::uint64_t read_le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes[at + i]} << (8 * i);
    return v;
}

// The position must never pass the end, or remaining() would wrap to a huge number. Lengths are
// therefore compared with remaining() before the position moves, which also avoids a sum that
// could overflow.
struct Cursor {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::size_t remaining() const { return bytes.size() - at; }
};

// Reads one event after its time delta; every failure is the inner failure
// that the caller wraps.
std::optional<EventStreamError> read_event_tail(const ValidatedEventStreamDescriptor& d,
                                                const std::vector<const EventKindEntry*>& kinds, Cursor& c,
                                                EventRecord& e) {
    // The order is kind, presence bits, source, flags, payload, sequence, auxiliary value; the
    // parts that are absent take no bytes.
    auto kind_index = read_leb128_u64(c.bytes, c.at);
    if (!kind_index) return kind_index.error();
    if (*kind_index >= kinds.size() || kinds[*kind_index] == nullptr)
        return EventStreamError{ese::UnknownEventKindIndex{*kind_index}};
    const EventKindEntry& kind = *kinds[*kind_index];
    e.event_kind_index = *kind_index;

    // Stays zero for a kind without a bitset, so such an event has no flags, sequence or auxiliary
    // value.
    std::uint64_t presence = 0;
    if (kind.presence_bitset_bits > 0) {
        // Rounded up to whole bytes: 8 bits take one byte, 9 take two, 64 take eight.
        const std::size_t n = (kind.presence_bitset_bits + 7u) / 8u;
        if (c.remaining() < n) return malformed("presence bitset is truncated");
        presence = read_le(c.bytes, c.at, n);
        c.at += n;
        // A width of 64 leaves no spare bits, and shifting by 64 would be undefined. With a width
        // of 3, the byte 0x08 leaves 1 after the shift and is refused.
        if (kind.presence_bitset_bits < 64 && (presence >> kind.presence_bitset_bits) != 0)
            return malformed("presence bitset has bits outside declared width");
    }

    // A required source is read without looking at bit 0; an optional one follows that bit. Under
    // any other policy no source is read, even when the bit is set.
    const bool has_source = kind.source_policy == ProtocolEventStreamSourcePolicy::required ||
                            (kind.source_policy == ProtocolEventStreamSourcePolicy::optional && (presence & 1u));
    if (has_source) {
        auto source = read_leb128_u64(c.bytes, c.at);
        if (!source) return source.error();
        if (d.source_by_index(*source) == nullptr) return EventStreamError{ese::UnknownSourceIndex{*source}};
        e.source_index = *source;
    }

    // Flags come in two forms, chosen by the size of the descriptor's flag table: up to 64 flags
    // as a bitset, more than that as a counted list of indexes.
    if (presence & 2u) {
        const std::uint64_t flag_count = d.event_flags.size();
        if (flag_count > 64) {
            auto count = read_leb128_u64(c.bytes, c.at);
            if (!count) return count.error();
            // Each listed index takes at least one byte, so the loop ends
            // with the body however large the announced count.
            for (std::uint64_t i = 0; i < *count; ++i) {
                auto flag = read_leb128_u64(c.bytes, c.at);
                if (!flag) return flag.error();
                if (*flag >= flag_count) return EventStreamError{ese::UnknownEventFlagIndex{*flag}};
                e.flag_indexes.push_back(*flag);
            }
        } else {
            // With no flags declared, one byte is still present and must be zero. Ten flags take
            // two bytes, and the upper six bits of the second must be clear.
            const std::size_t n = flag_count == 0 ? 1 : (flag_count + 7) / 8;
            if (c.remaining() < n) return malformed("event flag bitset is truncated");
            const std::uint64_t bits = read_le(c.bytes, c.at, n);
            c.at += n;
            if (flag_count < 64 && (bits >> flag_count) != 0)
                return malformed("event flag bitset has bits outside declared width");
            e.flag_indexes = collect_flag_indexes(d.event_flags, bits);
        }
    }

    // Visitor over the payload layouts. It holds references, so reading a payload moves the
    // caller's cursor and fills the caller's record. A layout added to the variant needs an
    // overload here, or std::visit does not compile.
    struct PayloadRead {
        Cursor& c;
        EventRecord& e;
        std::uint64_t kind_index;
        // Serves both fixed layouts: a layout with named fields is taken as raw bytes of its total
        // size, without looking at the fields.
        std::optional<EventStreamError> fixed(std::uint64_t size) {
            if (c.remaining() < size) return malformed("fixed payload is truncated");
            e.payload.assign(c.bytes.data() + c.at, size);
            c.at += size;
            return std::nullopt;
        }
        std::optional<EventStreamError> variable(std::uint64_t max_size) {
            auto len = read_leb128_u64(c.bytes, c.at);
            if (!len) return len.error();
            // Tested before the remaining bytes, so an announced length above the limit is
            // reported as such even when the body is also too short.
            if (*len > max_size) return EventStreamError{ese::PayloadSizeExceedsLimit{kind_index, max_size, *len}};
            if (c.remaining() < *len) return malformed("variable payload is truncated");
            e.payload.assign(c.bytes.data() + c.at, *len);
            c.at += *len;
            return std::nullopt;
        }
        std::optional<EventStreamError> operator()(const ProtocolEventStreamPayloadLayoutNone&) { return std::nullopt; }
        std::optional<EventStreamError> operator()(const ProtocolEventStreamPayloadLayoutFixedBytes& l) {
            return fixed(l.size);
        }
        std::optional<EventStreamError> operator()(const ProtocolEventStreamPayloadLayoutFixedFields& l) {
            return fixed(l.size);
        }
        std::optional<EventStreamError> operator()(const ProtocolEventStreamPayloadLayoutVariableBytes& l) {
            return variable(l.max_size);
        }
        std::optional<EventStreamError> operator()(const ProtocolEventStreamPayloadLayoutPayloadRef& l) {
            return variable(l.max_size);
        }
    };
    // Runs for each event, whatever its presence bits say: the payload's form depends on the kind
    // alone.
    if (auto f = std::visit(PayloadRead{c, e, kind.index}, kind.payload_layout.value)) return f;

    if (presence & 4u) {
        auto seq = read_leb128_u64(c.bytes, c.at);
        if (!seq) return seq.error();
        e.sequence = *seq;
    }
    if (presence & 8u) {
        auto aux = read_leb128_u64(c.bytes, c.at);
        if (!aux) return aux.error();
        e.auxiliary_value = *aux;
    }
    return std::nullopt;
}

}  // namespace

// Seven bits per byte, lowest group first, with the top bit meaning that more follow: AC 02 is 44
// + (2 << 7) = 300. Longer forms are accepted too, so 80 00 reads as 0. The cursor moves past the
// bytes consumed even on failure, so reading cannot simply resume after an error.
EventStreamResult<std::uint64_t> read_leb128_u64(std::span<const std::uint8_t> bytes, std::size_t& cursor) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < 10; ++i) {
        if (cursor >= bytes.size()) return event_stream_failure(ese::TruncatedVarint{});
        const std::uint8_t b = bytes[cursor++];
        // Nine bytes of seven bits have filled bits 0 to 62. A tenth byte above 1 would either
        // overflow the value or announce an eleventh byte.
        if (i == 9) {
            // The tenth byte supplies bit 63 only.
            if (b > 1) return event_stream_failure(ese::VarintOverflow{});
            return value | (std::uint64_t{b} << 63);
        }
        value |= std::uint64_t{b & 0x7Fu} << (7 * i);
        if ((b & 0x80u) == 0) return value;
    }
    return event_stream_failure(ese::VarintOverflow{});
}

void write_leb128_u64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    // The body runs at least once, so zero is written as a single zero byte. 300 gives AC, then
    // 02.
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(b);
    } while (v);
}

// Flags with an index of 64 or more are passed over, because the bitset cannot express them and
// the shift would be undefined.
EventFlagIndexes collect_flag_indexes(const std::vector<EventFlagEntry>& flags, std::uint64_t bitset) {
    EventFlagIndexes out;
    for (const auto& flag : flags)
        if (flag.index < 64 && ((bitset >> flag.index) & 1u)) out.push_back(flag.index);
    return out;
}

// The named kind and the raw code must agree. A known code under the wrong name is a mismatch,
// while an unknown code under "other" is merely unsupported.
EventStreamResult<EventChunk> decode_protocol_event_chunk(const ProtocolEventStreamChunk& chunk) {
    const auto& m = chunk.metadata;
    switch (m.chunk_kind) {
        case ProtocolEventStreamChunkKind::descriptor_amendment:
            if (m.chunk_kind_code == 2) return event_stream_failure(ese::DescriptorAmendmentUnsupported{});
            return event_stream_failure(
                ese::ProtocolAdmissionChunkKindMismatch{"descriptor_amendment", m.chunk_kind_code});
        case ProtocolEventStreamChunkKind::event_batch:
            if (m.chunk_kind_code != 16)
                return event_stream_failure(ese::ProtocolAdmissionChunkKindMismatch{"event_batch", m.chunk_kind_code});
            break;
        case ProtocolEventStreamChunkKind::other:
            if (m.chunk_kind_code == 2 || m.chunk_kind_code == 16)
                return event_stream_failure(ese::ProtocolAdmissionChunkKindMismatch{"other", m.chunk_kind_code});
            return event_stream_failure(ese::ProtocolAdmissionUnsupportedChunkKind{m.chunk_kind_code});
    }
    const std::string& hex = chunk.body_hex;
    // Checked first, so that each digit read in the loop has a partner.
    if (hex.size() % 2 != 0)
        return event_stream_failure(
            ese::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::OddLength{hex.size()}}});
    EventChunk out;
    out.body.resize(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]);
        // The reported position counts characters of the text, not decoded bytes.
        if (hi < 0)
            return event_stream_failure(
                ese::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::NonHexCharacter{i}}});
        const int lo = hex_digit(hex[i + 1]);
        if (lo < 0)
            return event_stream_failure(
                ese::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::NonHexCharacter{i + 1}}});
        out.body[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    // The declared length counts decoded bytes, half the number of hex characters.
    if (out.body.size() != m.body_len)
        return event_stream_failure(ese::ProtocolAdmissionBodyLengthMismatch{m.body_len, out.body.size()});
    out.checksum = m.integrity.checksum;
    out.sequence = m.sequence;
    // The record count and the two deltas are taken over as declared; decode_event_chunk_body
    // compares them with the events it finds.
    out.record_count = m.record_count;
    out.base_timestamp = m.base_timestamp;
    out.first_timestamp_delta = m.first_timestamp_delta;
    out.last_timestamp_delta = m.last_timestamp_delta;
    out.chunk_flags = m.chunk_flags;
    out.chunk_kind_code = 16;
    return out;
}

// `previous` is the timestamp that the first event may not precede; without it, that check is left
// out.
EventStreamResult<std::vector<EventRecord>> decode_event_chunk_body(const ValidatedEventStreamDescriptor& d,
                                                                    std::optional<std::uint64_t> previous,
                                                                    const EventChunk& chunk) {
    if (chunk.chunk_kind_code == 2) return event_stream_failure(ese::DescriptorAmendmentUnsupported{});
    if (chunk.chunk_kind_code != 16) return event_stream_failure(ese::UnsupportedChunkKind{chunk.chunk_kind_code});
    std::vector<EventRecord> events;
    // With no events there is no first or last timestamp, so the declared deltas are not compared.
    if (chunk.body.empty()) {
        if (chunk.record_count == 0) return events;
        return event_stream_failure(ese::ChunkRecordCountMismatch{chunk.record_count, 0});
    }
    // Kinds by index: the validated table numbers them 0..n-1.
    std::vector<const EventKindEntry*> kinds(d.event_kinds.size(), nullptr);
    // Built once per chunk, so that each event finds its kind by position instead of a search.
    for (const auto& k : d.event_kinds)
        if (k.index < kinds.size()) kinds[k.index] = &k;

    // Every event takes at least two bytes, which bounds what the declared
    // count may make us reserve.
    events.reserve(std::min<std::uint64_t>(chunk.record_count, chunk.body.size() / 2));
    Cursor c{chunk.body, 0};
    // Each delta counts from the event before it, the first from the base. Base 1000 with deltas
    // 5, 0, 7 gives 1005, 1005, 1012, so times within a chunk never go back.
    std::uint64_t running = chunk.base_timestamp;
    while (c.at < c.bytes.size()) {
        auto delta = read_leb128_u64(c.bytes, c.at);
        if (!delta) return std::unexpected(delta.error());
        if (__builtin_add_overflow(running, *delta, &running)) return event_stream_failure(ese::TimestampOverflow{});
        EventRecord& e = events.emplace_back();
        e.timestamp = running;
        if (auto f = read_event_tail(d, kinds, c, e)) return std::unexpected(wrapped(*f));
    }
    // The body is read to its end regardless of the declared count, so both missing and surplus
    // events show up here.
    if (events.size() != chunk.record_count)
        return event_stream_failure(ese::ChunkRecordCountMismatch{chunk.record_count, events.size()});
    if (!events.empty()) {
        // Both deltas are measured from the base, not from each other: the example of 1005 to 1012
        // over base 1000 needs 5 and 12. The subtraction cannot wrap, as no event lies before the
        // base.
        if (events.front().timestamp - chunk.base_timestamp != chunk.first_timestamp_delta ||
            events.back().timestamp - chunk.base_timestamp != chunk.last_timestamp_delta)
            return event_stream_failure(ese::ChunkRangeMismatch{});
        // An equal timestamp is accepted across chunks; an earlier one fails.
        if (previous && events.front().timestamp < *previous)
            return event_stream_failure(ese::NonIncreasingTimestamp{*previous, events.front().timestamp});
    }
    return events;
}
