/*
 * Builds the behavior timeline of a view track from a sample artifact, an event artifact or both.
 * The requested viewport is moved by the clock offset onto the artifacts' times, each artifact is
 * projected there as one side, and the sides are merged. Lane ids are then checked against the
 * sample channels, and only at the end are the times moved back by the same offset. A failure on
 * either side fails the whole read, while a side without a timeline is simply left out.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/view_track_timeline.h"

#include <algorithm>
#include <limits>

#include "observation-core/event_stream/timeline_merge.h"
#include "observation-core/sample_stream/timeline.h"
#include "observation-core/sample_stream/timing.h"
#include "observation-core/stream_artifact/behavior_state_index.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

// Given to the event projection only; the sample side is projected without a cap from here.
constexpr std::uint64_t kEventTimelineBucketCap = 2048;
// The quality flag of intervals that are still open where the data ends.
const std::string kUnterminated = "unterminated";

// What one artifact adds to the merged timeline. An empty optional in SideResult means the
// artifact has no timeline to show, which is not a failure.
struct TimelineSide {
    ProtocolBehaviorTimelineProjection projection;
    // Still on the artifact's times; the offset is taken off after the extents of all sides are
    // joined.
    std::optional<ProtocolPlorimethTimeExtent> extent;
    std::vector<ProtocolDiagnostic> diagnostics;
};

using SideResult = std::expected<std::optional<TimelineSide>, ProtocolFailure>;

// Stops at 0, since an unsigned subtraction would wrap to a huge time: with offset 800, 1200
// becomes 400 and 500 becomes 0.
std::uint64_t lowered(std::uint64_t t, std::uint64_t offset) { return t > offset ? t - offset : 0; }

// The opposite step to lowered(): with offset 800, a view of 1000 to 5000 is read at 1800 to 5800.
// A bound that does not fit in 64 bits is a failure, because a wrapped one would select unrelated
// times.
std::expected<ProtocolPlorimethViewViewport, ProtocolFailure> shifted_viewport(
    const ProtocolPlorimethViewViewport& viewport, std::uint64_t offset) {
    ProtocolPlorimethViewViewport shifted = viewport;
    if (__builtin_add_overflow(viewport.visible_start_us, offset, &shifted.visible_start_us) ||
        __builtin_add_overflow(viewport.visible_end_us, offset, &shifted.visible_end_us))
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_clock_overflow, "Replay clock exceeds timestamp range"));
    return shifted;
}

// The catalog entry named by `uri`, opened, when it is of the expected kind.
std::expected<stream_artifact::RuntimeOpenedStreamArtifact, ProtocolFailure> open_side_artifact(
    const ReplayRequestContext& context, const std::string& uri, RuntimeStreamArtifactKind kind) {
    // Selects the failure code and wording only; the steps are the same for both kinds.
    const bool sample = kind == RuntimeStreamArtifactKind::SampleStream;
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(new_protocol_failure(FailureCode::replay_authority_unavailable,
                                                    "observation replay stream artifact catalog is unavailable"));
    const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(*catalog, uri);
    if (!manifest)
        return std::unexpected(
            sample ? new_protocol_failure(FailureCode::replay_sample_artifact_unknown,
                                          "sample stream artifact uri is not present in the runtime catalog")
                   : new_protocol_failure(FailureCode::replay_event_artifact_unknown,
                                          "event stream artifact uri is not present in the runtime catalog"));
    // Checked after the lookup, so an unknown uri and an artifact of the wrong kind get different
    // failure codes.
    if (manifest->artifact_kind != kind)
        return std::unexpected(new_protocol_failure(
            FailureCode::replay_stream_unavailable,
            sample ? "sample replay stream is unavailable" : "event replay stream is unavailable"));
    const std::string artifact_id = manifest->artifact_id;
    auto opened = stream_artifact::open_stream_artifact(context.storage, *catalog, artifact_id);
    if (!opened) return std::unexpected(stream_artifact_error_failure(opened.error()));
    return std::move(*opened);
}

// Sets artifact_id as soon as the artifact is open, even when no timeline follows, because the
// caller needs it to read the descriptor for its lane id check.
SideResult sample_side(const ReplayRequestContext& context, const std::string& uri,
                       const ProtocolPlorimethViewViewport& viewport, std::string& artifact_id) {
    auto opened = open_side_artifact(context, uri, RuntimeStreamArtifactKind::SampleStream);
    if (!opened) return std::unexpected(std::move(opened.error()));
    artifact_id = opened->artifact_id;
    auto descriptor = read_observation_replay_saved_descriptor(opened->folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    // One channel with a behavior timeline is enough to make reading the frames necessary.
    const bool mapped = std::any_of(descriptor->channels.begin(), descriptor->channels.end(),
                                    [](const auto& channel) { return channel.behavior_timeline.has_value(); });
    if (!mapped) {
        // Without mapped channels no frame is read, but the descriptor must
        // still admit a recording and a timeline query.
        auto empty = sample_stream::load_sample_stream_recording(std::move(*descriptor), 0, 0, {});
        if (!empty) return std::unexpected(sample_stream_error_failure(empty.error()));
        // Only a failure of this projection matters; its value is discarded and the side is
        // reported as empty.
        auto dropped = sample_stream::project_sample_state_timeline_for_replay(*empty, viewport);
        if (!dropped) return std::unexpected(sample_stream_error_failure(dropped.error()));
        return std::optional<TimelineSide>{};
    }
    auto recording = stream_artifact::read_admitted_sample_stream(*opened, frame_checks_of(context));
    if (!recording) return std::unexpected(sample_admission_error_failure(recording.error()));
    auto projection = sample_stream::project_sample_state_timeline_for_replay(*recording, viewport);
    if (!projection) return std::unexpected(sample_stream_error_failure(projection.error()));
    // The outer result carries failure, the inner one tells whether there is a timeline at all.
    if (!*projection) return std::optional<TimelineSide>{};
    // The extent comes from the whole recording, not from the viewport, so it does not change as
    // the view moves.
    return std::optional<TimelineSide>{
        TimelineSide{std::move(**projection), sample_stream::sample_stream_duration_us(*recording), {}}};
}

// The extent is read before the projection, so a failure to read it is reported even for a stream
// that has no timeline.
SideResult event_side(const ReplayRequestContext& context, const std::string& uri,
                      const ProtocolPlorimethViewViewport& viewport) {
    auto opened = open_side_artifact(context, uri, RuntimeStreamArtifactKind::EventStream);
    if (!opened) return std::unexpected(std::move(opened.error()));
    auto extent = stream_artifact::read_event_stream_time_extent(*opened);
    if (!extent) return std::unexpected(sample_admission_error_failure(extent.error()));
    auto projection =
        stream_artifact::project_event_stream_state_timeline(*opened, viewport, kEventTimelineBucketCap, kUnterminated);
    if (!projection) return std::unexpected(event_behavior_timeline_failure(projection.error()));
    if (!*projection) return std::optional<TimelineSide>{};
    return std::optional<TimelineSide>{TimelineSide{std::move(**projection), *extent, {}}};
}

}  // namespace

// Puts the error's debug text into the message, as every projection error gets the same failure
// code. Failures to open the artifact or read its extent are mapped elsewhere.
ProtocolFailure event_behavior_timeline_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    return new_protocol_failure(
        FailureCode::replay_plorimeth_projection_failed,
        "event behavior timeline projection failed: " + stream_artifact_error_debug_text(error));
}

// Moves bucket and running context times back by the offset, in place. Entries are clamped, not
// removed: with offset 800, 600 to 1000 becomes 0 to 200, and 300 to 700 becomes 0 to 0. Calling
// it twice would take the offset off twice.
void lower_timeline_times(ProtocolBehaviorTimelineProjection& timeline, std::uint64_t offset) {
    if (offset == 0) return;
    for (auto& lane : timeline.lanes)
        for (auto& bucket : lane.buckets) {
            bucket.t_start_us = lowered(bucket.t_start_us, offset);
            bucket.t_end_us = lowered(bucket.t_end_us, offset);
        }
    if (timeline.running_context)
        for (auto& interval : timeline.running_context->intervals) {
            interval.t_start_us = lowered(interval.t_start_us, offset);
            interval.t_end_us = lowered(interval.t_end_us, offset);
        }
}

// Returns an empty optional when the merge yields no timeline. Both artifacts are read with the
// same offset, so their times can be merged directly.
std::expected<std::optional<ViewTrackTimelineResult>, ProtocolFailure> project_view_track_behavior_timeline(
    const ReplayRequestContext& context, std::optional<std::uint64_t> clock_offset,
    const std::optional<ProtocolObservationArtifactReference>& sample_artifact,
    const std::optional<ProtocolObservationArtifactReference>& event_artifact,
    const ProtocolPlorimethViewViewport& viewport) {
    // A missing offset counts as 0, which leaves viewport and times unchanged.
    const std::uint64_t offset = clock_offset.value_or(0);
    auto shifted = shifted_viewport(viewport, offset);
    if (!shifted) return std::unexpected(std::move(shifted.error()));

    std::vector<TimelineSide> sides;
    std::string sample_artifact_id;
    if (sample_artifact) {
        auto side = sample_side(context, sample_artifact->uri, *shifted, sample_artifact_id);
        if (!side) return std::unexpected(std::move(side.error()));
        if (*side) sides.push_back(std::move(**side));
    }
    if (event_artifact) {
        auto side = event_side(context, event_artifact->uri, *shifted);
        if (!side) return std::unexpected(std::move(side.error()));
        if (*side) sides.push_back(std::move(**side));
    }

    std::vector<ProtocolBehaviorTimelineProjection> projections;
    // Copied one by one in the order sample, then event; sides itself is kept for the extents and
    // diagnostics read after the merge.
    for (auto& side : sides) projections.push_back(side.projection);
    auto merged = merge_behavior_timeline_projections(std::move(projections));
    if (const auto* failure = std::get_if<TimelineMergeFailure>(&merged))
        return std::unexpected(new_protocol_failure(FailureCode::replay_plorimeth_projection_failed,
                                                    "behavior timeline merge failed: " + failure->message));
    // The merge has a third outcome besides failure and timeline: neither, which means there is
    // nothing to show.
    auto* timeline = std::get_if<ProtocolBehaviorTimelineProjection>(&merged);
    if (!timeline) return std::optional<ViewTrackTimelineResult>{};

    if (sample_artifact) {
        // The id was set by sample_side(), which has succeeded by now. The descriptor is read even
        // if there are no lanes, so a failure to read it still surfaces.
        auto descriptor = read_replay_sample_descriptor(context, sample_artifact_id);
        if (!descriptor) return std::unexpected(std::move(descriptor.error()));
        if (!timeline->lanes.empty())
            for (const auto& channel : descriptor->channels) {
                // Looks at the merged lanes, so an event lane can collide too, and at every
                // channel of the descriptor, not just the selected ones.
                const bool collides = std::any_of(timeline->lanes.begin(), timeline->lanes.end(),
                                                  [&](const auto& lane) { return lane.lane_id == channel.id.text(); });
                if (collides)
                    return std::unexpected(
                        new_protocol_failure(FailureCode::replay_plorimeth_projection_failed,
                                             "behavior timeline validation failed: behavior timeline lane '" +
                                                 channel.id.text() + "' collides with an analog channel id"));
            }
    }

    ViewTrackTimelineResult result;
    for (auto& side : sides) {
        widen_time_extent(result.time_extent, side.extent);
        result.diagnostics.insert(result.diagnostics.end(), side.diagnostics.begin(), side.diagnostics.end());
    }
    // Lowered once, after all sides have widened it; lowering inside the loop would mix shifted
    // and unshifted times.
    if (result.time_extent)
        result.time_extent = ProtocolPlorimethTimeExtent{lowered(result.time_extent->start_us, offset),
                                                         lowered(result.time_extent->end_us_exclusive, offset)};
    // Must follow the merge, which works on the artifacts' times, and come before the timeline is
    // moved into the result.
    lower_timeline_times(*timeline, offset);
    result.timeline = std::move(*timeline);
    return std::optional<ViewTrackTimelineResult>{std::move(result)};
}

}  // namespace observation_replay
