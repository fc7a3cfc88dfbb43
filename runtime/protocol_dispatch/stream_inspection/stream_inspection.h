#pragma once
// Stream inspection for a resident session: a client sends a whole event- or
// sample-stream session in its request; the stream core admits it in memory
// and the answer is its descriptor, a summary of what was admitted, its
// chunk or frame metadata, or a bounded dump.  Every handler works on its
// own request alone: it reads no runtime state, keeps nothing and takes no
// lock.  A failure is an answer, never an error.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/sample_stream/inspection.h"
#include "protocol/event_stream/event_stream_error.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/sample_stream_error.h"

struct ProtocolFailure;
struct ProtocolResponsePayload;

// Code by the error's variant, message "event-stream inspection failed: "
// and the error's debugging form, no explanation.
ProtocolFailure event_stream_inspection_failure(const EventStreamError& error);
// The same for sample streams, "sample-stream inspection failed: ".  The two
// tables differ for a shared name: `InvalidViewProjection` is a viewport
// failure of an event stream but a frame admission failure of a sample stream.
ProtocolFailure sample_stream_inspection_failure(const SampleStreamError& error);

ProtocolEventStreamSessionSummary build_event_stream_session_summary(const EventStreamRecording& recording);
std::vector<ProtocolEventStreamChunkMetadata> collect_event_stream_chunk_metadata(
    const EventStreamRecording& recording);

ProtocolSampleStreamSessionSummary build_sample_stream_session_summary(
    const sample_stream::AdmittedSampleStreamSession& session);
// [0, end] with end = (frames - 1) x denominator x 1000000 / numerator,
// truncated; none without frames.  End reads 2^64 - 1 when the product
// leaves 128 bits, the quotient leaves 64 bits or the numerator is 0.
std::optional<std::array<std::uint64_t, 2>> sample_stream_time_range_us(
    std::uint64_t accepted_frame_count, const ProtocolSampleStreamRateRational& samples_per_second);

ProtocolResponsePayload answer_inspect_event_stream_descriptor(ProtocolEventStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_event_stream_session_summary(ProtocolEventStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_event_stream_chunk_metadata(ProtocolEventStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_event_stream_dump(ProtocolEventStreamDumpRequest request);
ProtocolResponsePayload answer_inspect_sample_stream_descriptor(ProtocolSampleStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_sample_stream_session_summary(ProtocolSampleStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_sample_stream_frame_metadata(ProtocolSampleStreamInspectRequest request);
ProtocolResponsePayload answer_inspect_sample_stream_dump(ProtocolSampleStreamDumpRequest request);
