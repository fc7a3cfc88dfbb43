/*
 * Converts decoded sample frames, singly or as a whole dump, into the protocol's JSON form,
 * keeping frame and channel order.
 */
#include "runtime/protocol_dispatch/observation_replay/sample_frames.h"

#include <variant>

namespace observation_replay {

namespace {

// The result holds an integer, a float, or no value.
ProtocolSampleStreamRawValue raw_value_of(const sample_stream::SampleChannelReading& reading) {
    using Kind = sample_stream::SampleChannelReading::Kind;
    switch (reading.kind) {
        case Kind::Integer: return {reading.integer};
        case Kind::FiniteFloat: return {reading.number};
        // JSON has no number for NaN or infinity, so such a reading leaves the switch and becomes
        // an empty value; its channel still appears in the frame.
        case Kind::NonFiniteFloat: break;
    }
    return {std::monostate{}};
}

}  // namespace

ProtocolSampleStreamJsonFrame sample_frame_json(const sample_stream::SampleFrameReadout& readout) {
    ProtocolSampleStreamJsonFrame frame;
    frame.sequence = readout.sequence;
    frame.sample_index = readout.sample_index;
    frame.timestamp_us = readout.timestamp_us;
    frame.source_timestamp_us = readout.source_timestamp_us;
    frame.service = readout.service;
    frame.quality_flags = readout.quality_flags;
    frame.samples.reserve(readout.samples.size());
    for (const auto& sample : readout.samples) frame.samples.push_back({sample.channel_id, raw_value_of(sample)});
    return frame;
}

// Takes the dump by value so that its descriptor and metadata can be moved out, while frames are
// converted one by one. `bounds` is just reported, not applied here: `truncated` comes from the
// dump.
ProtocolSampleStreamDump protocol_sample_stream_dump(sample_stream::SampleStreamDump dump,
                                                     const ProtocolSampleStreamDumpBounds& bounds) {
    ProtocolSampleStreamDump out;
    out.descriptor = std::move(dump.descriptor);
    out.bounds = bounds;
    out.frame_metadata = std::move(dump.frame_metadata);
    out.truncated = dump.truncated;
    out.frames.reserve(dump.frames.size());
    for (const auto& readout : dump.frames) out.frames.push_back(sample_frame_json(readout));
    return out;
}

}  // namespace observation_replay
