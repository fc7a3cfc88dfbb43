/*
 * Answers a window request with a sample dump, an event dump or both, and fails as a whole when
 * either requested part fails. Events are read from the stored event stream. Samples take one of
 * two paths: if loading yields a segment-aware model, its frames are rebuilt in reference order
 * and dumped from memory, otherwise the stored stream is queried directly. Each part first checks
 * its bounds, then that the recording has such a stream, and only then opens the artifact.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/window.h"

#include "observation-core/sample_stream/inspection.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/sample_frames.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/xy_pages.h"

namespace observation_replay {

namespace {

// One set field is enough to make the bounds count as given, so a channel list alone passes.
bool is_empty(const ProtocolSampleStreamDumpBounds& b) {
    return !b.frame_count_limit && !b.start_sample_index && !b.end_sample_index && !b.start_timestamp_us &&
           !b.end_timestamp_us && !b.start_frame_sequence && !b.end_frame_sequence && b.channel_ids.empty() &&
           !b.byte_limit;
}

bool is_empty(const ProtocolEventStreamDumpBounds& b) {
    return !b.record_count_limit && !b.start_timestamp && !b.end_timestamp && !b.start_chunk_sequence &&
           !b.end_chunk_sequence && b.event_kind_indexes.empty() && b.source_indexes.empty() && !b.byte_limit;
}

}  // namespace

// Copies every referenced frame before the bounds are applied, so time and memory follow the
// length of the reference list, not the size of the window. The two vectors run in parallel: entry
// n of each describes reference n.
std::expected<sample_stream::SampleStreamDump, ProtocolFailure> segment_aware_sample_dump(
    const SegmentAwareSampleReplay& model, const sample_stream::SampleStreamDumpBounds& bounds) {
    auto frame_size = sample_stream::sample_stream_frame_size(model.descriptor);
    if (!frame_size)
        return std::unexpected(new_protocol_failure(FailureCode::replay_stream_unavailable,
                                                    "sample replay stream descriptor frame size is invalid"));
    const std::uint64_t stored = model.frames.frame_count();
    const std::size_t channels = model.descriptor.channels.size();
    std::vector<sample_stream::SampleFrame> frames;
    std::vector<ProtocolSampleStreamFrameMetadata> metadata;
    frames.reserve(model.frame_references.size());
    metadata.reserve(model.frame_references.size());
    for (std::size_t n = 0; n < model.frame_references.size(); ++n) {
        const auto& ref = model.frame_references[n];
        // Checked before any read at this index: with 100 stored frames, 99 is the last index
        // accepted. One bad reference fails the whole dump, even if the bounds would have left
        // that frame out.
        if (ref.frame_index >= stored)
            return std::unexpected(new_protocol_failure(FailureCode::replay_stream_unavailable,
                                                        "segment-aware sample frame reference is invalid"));
        sample_stream::SampleFrame frame;
        frame.service = model.frames.service(ref.frame_index);
        frame.samples.reserve(channels);
        for (std::size_t c = 0; c < channels; ++c) frame.samples.push_back(model.frames.sample(ref.frame_index, c));
        ProtocolSampleStreamFrameMetadata m;
        // Both numbers are the position in the reference list, not the stored position. If the
        // first two references point at stored frames 0 and 500, they are reported as 0 and 1.
        m.sequence = n;
        m.sample_index = n;
        m.body_len = *frame_size;
        // The display time is the frame's main timestamp here; the time from the source is carried
        // beside it.
        m.timestamp_us = ref.display_time_us;
        m.source_timestamp_us = ref.source_time_us;
        m.service = frame.service;
        append_service_flag_names(m.quality_flags, frame.service);
        // The metadata has already taken the service value and its flag names, so the frame can be
        // moved away now.
        frames.push_back(std::move(frame));
        metadata.push_back(std::move(m));
    }
    auto dump = sample_stream::dump_sample_stream_frames(model.frames, frames, metadata, bounds);
    if (!dump)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_stream_unavailable,
                                 "sample replay segment-aware dump failed: " + debugging_form(dump.error())));
    return std::move(*dump);
}

ReplayAnswer<ProtocolObservationReplayWindow> handle_inspect_observation_replay_window(
    const ReplayRequestContext& context, const ProtocolObservationReplayWindowRequest& request) {
    // Refused before the replay is resolved, so a request without bounds fails this way even for
    // an unknown recording.
    if (!request.sample_bounds && !request.event_bounds)
        return failure_answer(FailureCode::replay_window_bounds_empty,
                              "observation replay window request has no stream bounds");
    auto record = resolve_observation_replay(context, request.replay.replay_id.text());
    if (!record) return std::unexpected(std::move(record.error()));
    ProtocolObservationReplayWindow answer;
    answer.summary = record->summary;

    if (request.sample_bounds) {
        // Bounds that are present but set nothing are a failure, not a request for the whole
        // stream.
        if (is_empty(*request.sample_bounds))
            return failure_answer(FailureCode::replay_window_bounds_empty, "sample replay window bounds are empty");
        if (!record->sample_artifact_id)
            return failure_answer(FailureCode::replay_stream_unavailable, "sample replay stream is unavailable");
        StreamArtifactIdentity identity = artifact_lookup_request_by_id(*record->sample_artifact_id);
        identity.kind = RuntimeStreamArtifactKind::SampleStream;
        // Opened before the model is loaded although only the plain path reads from it, so an
        // artifact that cannot be opened fails a segmented recording too.
        auto opened = resolve_readable_stream_artifact(context, identity);
        if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
        // Two layers of result: the outer one is a failure to load, while an empty inner one means
        // there is no segment-aware model and the stored stream is queried instead.
        auto model = load_replay_segment_aware_model(context, *record->sample_artifact_id, record->replay_clock);
        if (!model) return std::unexpected(std::move(model.error()));
        std::optional<sample_stream::SampleStreamDump> dump;
        if (*model) {
            auto dumped = segment_aware_sample_dump(**model, *request.sample_bounds);
            if (!dumped) return std::unexpected(std::move(dumped.error()));
            dump = std::move(*dumped);
        } else {
            auto dumped = stream_artifact::query_sample_stream_window(*opened, *request.sample_bounds);
            if (!dumped) return std::unexpected(stream_artifact_error_failure(dumped.error()));
            dump = std::move(*dumped);
        }
        // Both branches have either filled the dump or returned, so it holds a value here.
        answer.sample_dump = protocol_sample_stream_dump(std::move(*dump), *request.sample_bounds);
    }
    // A failure from here on replaces the whole answer, including a sample dump already placed in
    // it.
    if (request.event_bounds) {
        if (is_empty(*request.event_bounds))
            return failure_answer(FailureCode::replay_window_bounds_empty, "event replay window bounds are empty");
        if (!record->event_artifact_id)
            return failure_answer(FailureCode::replay_stream_unavailable, "event replay stream is unavailable");
        StreamArtifactIdentity identity = artifact_lookup_request_by_id(*record->event_artifact_id);
        identity.kind = RuntimeStreamArtifactKind::EventStream;
        auto opened = open_replay_stream_artifact(context, identity);
        if (!opened) return std::unexpected(std::move(opened.error()));
        auto dump = stream_artifact::read_event_stream_window(*opened, *request.event_bounds);
        if (!dump) return std::unexpected(stream_artifact_error_failure(dump.error()));
        answer.event_dump = std::move(*dump);
    }
    return answer;
}

}  // namespace observation_replay
