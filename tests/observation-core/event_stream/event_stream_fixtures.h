/*
 * Supplies the builders that tests chain together: kinds go into a descriptor, the descriptor is
 * validated, and encoded bodies are wrapped into chunks. The builders share no state, and each
 * call returns a fresh value that a test can edit before passing it on. Defaults describe the
 * plainest stream, so a test spells out just what it is about.
 */
#pragma once
// Small descriptors, chunks and event bodies built in code for the
// event-stream tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/event_stream_records.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// LEB128 stores seven bits per byte, so values below 128 take one byte. Tests rely on this when
// they count body sizes.
inline void leb(Bytes& out, std::uint64_t v) { write_leb128_u64(out, v); }

inline ProtocolEventStreamPayloadLayout no_payload() { return {ProtocolEventStreamPayloadLayoutNone{}}; }
inline ProtocolEventStreamPayloadLayout fixed(std::uint64_t n) {
    return {ProtocolEventStreamPayloadLayoutFixedBytes{n}};
}
inline ProtocolEventStreamPayloadLayout variable(std::uint64_t n) {
    return {ProtocolEventStreamPayloadLayoutVariableBytes{n}};
}

// The parameter order differs from the field order of the aggregate below, so a new field must be
// placed in both with care.
inline EventKindDescriptor kind(std::string id, std::optional<std::uint64_t> index = std::nullopt,
                                ProtocolEventStreamPayloadLayout layout = no_payload(), std::uint8_t bits = 0,
                                ProtocolEventStreamSourcePolicy source = ProtocolEventStreamSourcePolicy::none,
                                ProtocolEventStreamEventKindRole role = ProtocolEventStreamEventKindRole::marker) {
    return {index, std::move(id), std::nullopt, role, source, std::move(layout), bits};
}

// Generated ids follow the position: two sources give "src0" and "src1", two flags give "flag0"
// and "flag1".
inline EventStreamDescriptor descriptor(std::vector<EventKindDescriptor> kinds, std::size_t sources = 0,
                                        std::size_t flags = 0) {
    EventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "producer";
    d.timebase.timestamp_unit = "us";
    d.event_kinds = std::move(kinds);
    for (std::size_t i = 0; i < sources; ++i)
        d.sources.push_back({std::nullopt, "src" + std::to_string(i), {}, "core"});
    for (std::size_t i = 0; i < flags; ++i) d.event_flags.push_back({std::nullopt, "flag" + std::to_string(i)});
    return d;
}

// The descriptor must be valid, since the result is unwrapped without a check. Tests that expect a
// refusal call the validator directly.
inline ValidatedEventStreamDescriptor validated(EventStreamDescriptor d) {
    return validate_event_stream_descriptor(std::move(d)).value();
}

// Nothing here compares the count or the deltas with the body; the caller keeps them consistent,
// or makes them disagree on purpose.
inline EventChunk chunk(Bytes body, std::uint64_t base, std::uint64_t count, std::uint64_t first, std::uint64_t last,
                        std::uint64_t sequence = 0) {
    EventChunk c;
    c.body = std::move(body);
    c.base_timestamp = base;
    c.record_count = count;
    c.first_timestamp_delta = first;
    c.last_timestamp_delta = last;
    c.sequence = sequence;
    return c;
}

// One event of a kind without presence bits, source, flags or payload.
struct SimpleEvent {
    std::uint64_t delta;
    std::uint64_t kind;
};
// The byte order is delta, then kind, with no presence byte between events: {3, 0} becomes 03 00.
inline Bytes simple_body(std::initializer_list<SimpleEvent> events) {
    Bytes b;
    for (auto e : events) {
        leb(b, e.delta);
        leb(b, e.kind);
    }
    return b;
}

}  // namespace fixtures
