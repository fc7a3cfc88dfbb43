#pragma once
// Small inspection sessions as a client sends them, shared by the inspection
// handlers' tests and the dispatcher's.

#include <cstdint>
#include <string>
#include <utility>

#include "observation-core/sample_stream/descriptor.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/sample_stream_dumps.h"

namespace inspection_sessions {

// One kind "tick" (no payload) whose presence bits may carry flags (bit 1)
// and a producer sequence (bit 2); three flags declared out of name order.
inline ProtocolEventStreamDescriptor tick_descriptor() {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "probe";
    d.timebase.timestamp_unit = "us";
    ProtocolEventStreamEventKindDescriptor tick;
    tick.index = 0;
    tick.id = "tick";
    tick.payload_layout = {ProtocolEventStreamPayloadLayoutNone{}};
    tick.presence_bitset_bits = 4;
    d.event_kinds.push_back(tick);
    d.event_flags = {{0, "b"}, {1, "a"}, {2, "ab"}};
    return d;
}

inline ProtocolEventStreamChunk event_chunk(std::string hex, std::uint64_t count, std::uint64_t first,
                                            std::uint64_t last, std::uint64_t sequence = 0) {
    ProtocolEventStreamChunk c;
    c.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
    c.metadata.chunk_kind_code = 16;
    c.metadata.sequence = sequence;
    c.metadata.record_count = count;
    c.metadata.body_len = hex.size() / 2;
    c.metadata.first_timestamp_delta = first;
    c.metadata.last_timestamp_delta = last;
    c.body_hex = std::move(hex);
    return c;
}

// Two ticks in one chunk: t=10 with flag "b" and sequence 1, t=15 with flags
// "a" and "ab" and sequence 4 (so sequences 2 and 3 were lost).
inline ProtocolEventStreamInspectionSession tick_session() {
    return {tick_descriptor(), {}, {event_chunk("0a000601010500060604", 2, 10, 15)}};
}

// One i16 channel "a" at numerator/denominator samples per second; every
// frame has service 1 and the value 10.
inline ProtocolSampleStreamInspectionSession sample_session(std::uint64_t frames, std::uint64_t numerator = 100,
                                                            std::uint64_t denominator = 1) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "2024-01-01T00:00:00Z";
    d.rate_numerator = numerator;
    d.rate_denominator = denominator;
    sample_stream::SampleChannelDescriptor a;
    a.id = "a";
    a.name = "a";
    a.unit = "u";
    d.channels.push_back(a);
    ProtocolSampleStreamInspectionSession s;
    s.descriptor = sample_stream::project_sample_stream_descriptor(d).value();
    for (std::uint64_t i = 0; i < frames; ++i) {
        ProtocolSampleStreamFrame f;
        f.metadata.sequence = i;
        f.metadata.body_len = 4;
        f.metadata.sample_index = i;
        f.metadata.timestamp_us = i * 1000000 * denominator / numerator;
        f.metadata.service = 1;
        f.body_hex = "01fe0a00";
        s.frames.push_back(f);
    }
    return s;
}

}  // namespace inspection_sessions
