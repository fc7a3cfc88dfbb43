/*
 * Answers a describe request by filling one description step by step: the replay is resolved
 * first, and the record found decides which later reads take place. Sample data adds a descriptor
 * and, for channels mapped to the behavior timeline, an index of state occurrences; the tracks
 * then give the time extents, and a replay clock or the event artifact gives the display origin. A
 * read that fails ends the request with its own failure, so a partly filled description is never
 * sent.
 */
#include <algorithm>

#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_handlers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

ProtocolResponsePayload handle_describe_observation_replay(const ReplayRequestContext& context,
                                                           const ProtocolObservationReplayDescribeRequest& request) {
    // Comes first because the record's id, artifact ids, tracks and clock steer every step below.
    auto record = resolve_observation_replay(context, request.replay.replay_id.text());
    if (!record) return protocol_failure_response(std::move(record.error()));
    ProtocolObservationReplayDescription answer;
    answer.summary = record->summary;
    // The problem is cleared before the test, so one carried in the record's summary cannot reach
    // the answer. Only the context's problem is shown, and only when it is not withheld and names
    // this very replay.
    answer.summary.observation_problem.reset();
    if (!context.observation_problem_withheld && context.observation_problem_replay_id == record->summary.replay_id.text())
        answer.summary.observation_problem = context.observation_problem;

    if (record->sample_artifact_id) {
        auto descriptor = read_replay_sample_descriptor(context, *record->sample_artifact_id);
        if (!descriptor) return protocol_failure_response(std::move(descriptor.error()));
        answer.sample_descriptor = std::move(*descriptor);
    }
    // Read even for a replay without sample data, since the event extent further down depends on
    // whether segments exist.
    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return protocol_failure_response(std::move(segments.error()));

    if (record->sample_artifact_id && answer.sample_descriptor) {
        const auto& channels = answer.sample_descriptor->channels;
        const bool mapped = std::any_of(channels.begin(), channels.end(),
                                        [](const auto& c) { return c.behavior_timeline.has_value(); });
        // One mapped channel is enough to load the frames; with none, the description is answered
        // from the descriptor without reading any.
        if (mapped) {
            auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(*record->sample_artifact_id));
            if (!opened) return protocol_failure_response(remap_artifact_access_failure(std::move(opened.error())));
            // Through the session's sample-data cache, so that the plot that
            // follows the description decodes nothing again.
            ProtocolObservationArtifactReference reference;
            reference.artifact_id = opened->manifest.artifact_id;
            reference.uri = opened->manifest.artifact_uri.value_or("");
            const auto key = make_replay_cache_key(record->summary.replay_id.text(), reference, opened->manifest);
            auto frames = observation_replay_cache::get_or_load_replay_sample_data(
                *context.replay_cache, key, [&] { return read_sample_stream_packed_frames(*opened); });
            if (!frames) return protocol_failure_response(sample_admission_error_failure(frames.error()));
            // Without a duration the end passed on is 0.
            const auto duration = sample_stream::sample_stream_duration_us(**frames);
            auto states = summarise_sample_state_channels(**frames, duration ? duration->end_us_exclusive : 0,
                                                          kOccurrenceIndexLimit);
            // Orders by group order, group id, order, then lane id. With equal group order, group
            // "a" at order 2 precedes group "b" at order 1, because the group id is compared
            // before the order.
            std::stable_sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
                if (a.group_order != b.group_order) return a.group_order < b.group_order;
                if (a.group_id != b.group_id) return a.group_id < b.group_id;
                if (a.order != b.order) return a.order < b.order;
                return a.lane_id < b.lane_id;
            });
            if (!states.empty()) {
                ProtocolBehaviorTimelineStateOccurrenceIndex index;
                index.max_occurrences_per_state = kOccurrenceIndexLimit;
                for (const auto& s : states) {
                    index.total_occurrence_count += s.total_count;
                    // One truncated state marks the whole index as truncated. The loop has to
                    // finish before the states are moved into the index below.
                    index.truncated = index.truncated || s.truncated;
                }
                index.states = std::move(states);
                answer.state_occurrence_index = std::move(index);
            }
        }
    }

    // The event stream's description (descriptor, markers, occurrences) and
    // the raster and scene view sources are not read here yet, so the view
    // lists stay empty and sample displays apply.
    answer.sample_displays_applicable = true;

    const auto& tracks = answer.summary.tracks;
    answer.sample_time_extent = sample_tracks_time_extent(tracks);
    std::optional<ProtocolPlorimethTimeExtent> event_extent;
    // The event tracks' extent counts only when there are no display segments; with segments, the
    // replay extent comes from the sample tracks alone.
    if (!*segments) event_extent = event_tracks_time_extent(tracks);
    widen_time_extent(answer.replay_time_extent, answer.sample_time_extent);
    widen_time_extent(answer.replay_time_extent, event_extent);

    // A replay clock puts the origin at 0 and spares the event artifact read. With neither a clock
    // nor an event artifact, the origin keeps its initial value.
    if (record->replay_clock) {
        answer.display_time_origin_us = 0;
    } else if (record->event_artifact_id) {
        auto origin = read_artifact_display_time_origin(context, *record->event_artifact_id);
        if (!origin) return protocol_failure_response(std::move(origin.error()));
        answer.display_time_origin_us = *origin;
    }
    return replay_answer<kReplayDescriptionAnswer>(std::move(answer));
}

}  // namespace observation_replay
