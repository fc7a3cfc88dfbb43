/*
 * Answers a request for a bounded dump of a replay's recorded samples. The handler checks the
 * bounds, resolves the replay, opens its sample artifact and wraps the frames it reads in a
 * session for the core dump builder. The small helpers translate bounds on the way in and the
 * finished dump on the way out. Event bounds are checked in the same manner but end in an
 * unavailable failure.
 */
#include "observation-core/sample_stream/inspection.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/sample_frame_at_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_handlers.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

constexpr std::string_view kBoundsEmpty = "observation_replay_window_bounds_empty";
constexpr std::string_view kUnavailable = "observation_replay_stream_unavailable";

// Bounds that are present but set nothing are refused, so a request cannot ask for an unlimited
// dump by sending an empty object. A new bound has to be added to this test too, or a request that
// sets it alone is turned away as empty.
bool is_empty(const ProtocolSampleStreamDumpBounds& b) {
    return !b.frame_count_limit && !b.start_sample_index && !b.end_sample_index && !b.start_timestamp_us &&
           !b.end_timestamp_us && !b.start_frame_sequence && !b.end_frame_sequence && b.channel_ids.empty() &&
           !b.byte_limit;
}

bool is_empty(const ProtocolEventStreamDumpBounds& b) {
    return !b.record_count_limit && !b.start_timestamp && !b.end_timestamp && !b.start_chunk_sequence &&
           !b.end_chunk_sequence && b.event_kind_indexes.empty() && b.source_indexes.empty() && !b.byte_limit;
}

sample_stream::SampleStreamDumpBounds core_bounds(const ProtocolSampleStreamDumpBounds& b) {
    // The values are matched to the core struct by position, so their order must follow its member
    // order. Channel ids are left empty here and filled in below, as they need converting to text.
    sample_stream::SampleStreamDumpBounds out{b.frame_count_limit, b.start_sample_index, b.end_sample_index,
                                              b.start_timestamp_us, b.end_timestamp_us, b.start_frame_sequence,
                                              b.end_frame_sequence, {}, b.byte_limit};
    for (const auto& id : b.channel_ids) out.channel_ids.push_back(id.text());
    return out;
}

// Takes the dump by value so that its descriptor and metadata can be moved out. The bounds
// returned are those the caller sent; whether the result was cut short is told by the truncated
// flag.
ProtocolSampleStreamDump protocol_dump(sample_stream::SampleStreamDump dump, const ProtocolSampleStreamDumpBounds& bounds) {
    ProtocolSampleStreamDump out;
    out.descriptor = std::move(dump.descriptor);
    out.bounds = bounds;
    out.frame_metadata = std::move(dump.frame_metadata);
    out.truncated = dump.truncated;
    out.frames.reserve(dump.frames.size());
    for (const auto& readout : dump.frames) out.frames.push_back(sample_frame_json(readout));
    return out;
}

}  // namespace

ProtocolResponsePayload handle_inspect_observation_replay_window(const ReplayRequestContext& context,
                                                                 const ProtocolObservationReplayWindowRequest& request) {
    // Having neither kind of bounds is refused before the replay is resolved, so this failure does
    // not depend on whether the replay exists.
    if (!request.sample_bounds && !request.event_bounds)
        return failure_answer(kBoundsEmpty, "observation replay window request has no stream bounds");
    auto record = resolve_observation_replay(context, request.replay.replay_id.text());
    if (!record) return protocol_failure_response(std::move(record.error()));
    ProtocolObservationReplayWindow answer;
    answer.summary = record->summary;

    if (request.sample_bounds) {
        if (is_empty(*request.sample_bounds)) return failure_answer(kBoundsEmpty, "sample replay window bounds are empty");
        if (!record->sample_artifact_id) return failure_answer(kUnavailable, "sample replay stream is unavailable");
        StreamArtifactIdentity identity = artifact_lookup_request_by_id(*record->sample_artifact_id);
        // Setting the kind ties the lookup to a sample stream, in addition to the artifact id.
        identity.kind = RuntimeStreamArtifactKind::SampleStream;
        auto opened = resolve_readable_stream_artifact(context, identity);
        if (!opened) return protocol_failure_response(remap_artifact_access_failure(std::move(opened.error())));
        // Segment-aware sample data are dumped from the stored frames too
        // until their display-axis model is read here.
        auto frames = read_sample_stream_packed_frames(*opened);
        if (!frames) return protocol_failure_response(stream_artifact_error_failure(frames.error()));
        sample_stream::AdmittedSampleStreamSession session;
        // The sizes are taken from the frames before the next step moves them into the session;
        // reading them after the move would give unreliable values.
        session.metadata.frame_size = frames->frame_size;
        session.total_bytes = frames->frame_bytes.size();
        session.recording = std::move(*frames);
        auto dump = sample_stream::build_sample_stream_dump(session, core_bounds(*request.sample_bounds));
        // The builder's own error type is carried as debugging text inside a sample admission
        // error, so that it takes the same failure mapping as a failed read.
        if (!dump)
            return protocol_failure_response(stream_artifact_error_failure(stream_artifact::RuntimeStreamArtifactError(
                stream_artifact::artifact_error::SampleStreamAdmission{debugging_form(dump.error())})));
        answer.sample_dump = protocol_dump(std::move(*dump), *request.sample_bounds);
    }
    if (request.event_bounds) {
        // Empty bounds are tested first, so a caller who set nothing gets the bounds code and not
        // the unavailable one.
        if (is_empty(*request.event_bounds)) return failure_answer(kBoundsEmpty, "event replay window bounds are empty");
        // Event-stream artifacts are not dumped by this dispatcher yet.
        return failure_answer(kUnavailable, "event replay stream is unavailable");
    }
    return replay_answer<kReplayWindowAnswer>(std::move(answer));
}

}  // namespace observation_replay
