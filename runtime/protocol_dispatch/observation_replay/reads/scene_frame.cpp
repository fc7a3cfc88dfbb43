/*
 * Finds the one raster packet that is current at a replay cursor by paging through the raster
 * prefix. The handler first resolves the replay, its event stream and the requested view, so that
 * a wrong selection fails with its own code before any page is read. It then hands the paging to
 * read_scene_frame_at_target, which sees the reader only as a callback and does not depend on the
 * request context.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/scene_frame.h"

#include <algorithm>

#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_raster_prefix.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

namespace {

// Matches by sequence number, not by position, so the last packet of a page that stops short is
// not mistaken for the target. No named target and a target that is not on this page both give
// nullopt.
std::optional<ProtocolSceneFramePacket> target_packet(const ProtocolObservationReplayRasterPrefix& page) {
    if (!page.target_sequence) return std::nullopt;
    const auto found = std::find_if(page.packets.begin(), page.packets.end(),
                                    [&](const ProtocolRasterPacket& p) { return p.sequence == *page.target_sequence; });
    if (found == page.packets.end()) return std::nullopt;
    return ProtocolSceneFramePacket{found->sequence, found->timestamp_us, found->data_base64};
}

}  // namespace

ProtocolReadObservationReplayRasterPrefix scene_frame_prefix_request(
    const ProtocolReadObservationReplaySceneFrame& request) {
    ProtocolReadObservationReplayRasterPrefix prefix;
    prefix.replay = request.replay;
    prefix.replay_revision = request.replay_revision;
    prefix.event_artifact_id = request.event_artifact_id;
    prefix.view_id = request.view_id;
    prefix.cursor_us = request.cursor_us;
    prefix.request_generation = request.request_generation;
    // The budget applies to each page request; the number of pages read is not bounded by it.
    prefix.max_payload_bytes = kSceneFramePageBudget;
    return prefix;
}

std::expected<ProtocolObservationReplaySceneFrame, ProtocolFailure> read_scene_frame_at_target(
    const ProtocolReadObservationReplaySceneFrame& request, const RasterPrefixReader& read_prefix) {
    auto prefix_request = scene_frame_prefix_request(request);
    auto page = read_prefix(prefix_request);
    if (!page) return std::unexpected(std::move(page.error()));
    std::optional<ProtocolSceneFramePacket> frame = target_packet(*page);
    // The first continuation needs only a last_sequence, since after_sequence is still unset.
    // Later ones need strict progress: after a page ending at 40, one ending at 75 goes on, but
    // one ending at 40 again stops the loop, which would otherwise request the same page forever.
    while (!frame && page->has_more && page->last_sequence &&
           (!prefix_request.after_sequence || *page->last_sequence > *prefix_request.after_sequence)) {
        prefix_request.after_sequence = page->last_sequence;
        auto next = read_prefix(prefix_request);
        if (!next) return std::unexpected(std::move(next.error()));
        // The page is replaced as a whole, so the answer below takes its coverage, segment and
        // target time from the last page read.
        page = std::move(next);
        frame = target_packet(*page);
    }
    ProtocolObservationReplaySceneFrame answer;
    answer.replay = page->replay;
    answer.replay_revision = page->replay_revision;
    answer.event_artifact_id = page->event_artifact_id;
    answer.view_id = page->view_id;
    answer.cursor_us = page->cursor_us;
    answer.request_generation = page->request_generation;
    answer.coverage = page->coverage;
    answer.segment_id = page->segment_id;
    answer.target_display_timestamp_us = page->target_display_timestamp_us;
    // The frame may still be empty here; that is a successful answer, not a failure.
    answer.frame = std::move(frame);
    return answer;
}

ReplayAnswer<ProtocolObservationReplaySceneFrame> handle_read_observation_replay_scene_frame(
    const ReplayRequestContext& context, const ProtocolReadObservationReplaySceneFrame& request) {
    const auto fail = [](ProtocolFailure failure) { return std::unexpected(std::move(failure)); };
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return fail(std::move(record.error()));
    auto artifact = select_event_artifact(*record, request.event_artifact_id.text());
    if (!artifact) return fail(std::move(artifact.error()));
    // The selection can succeed and still hold no artifact, which is told apart from a failed
    // selection above.
    if (!*artifact)
        return fail(
            new_protocol_failure(FailureCode::scene_artifact_missing, "recording has no selected event stream"));
    auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri((*artifact)->artifact.uri),
                                          ProtocolStreamArtifactSubstrateKind::event_stream);
    if (!opened) return fail(remap_artifact_access_failure(std::move(opened.error())));
    auto views = stream_artifact::read_event_stream_scene_views(*opened);
    if (!views) return fail(stream_artifact_error_failure(views.error()));
    const bool known = std::any_of(views->begin(), views->end(), [&](const ProtocolSceneView& view) {
        return view.view_id == request.view_id.text();
    });
    if (!known)
        return fail(new_protocol_failure(FailureCode::scene_view_missing, "recording has no selected scene view"));
    // The callback captures the context by reference, which is sound because it is used only
    // during this call.
    auto answer = read_scene_frame_at_target(request, [&](const ProtocolReadObservationReplayRasterPrefix& prefix) {
        return read_replay_raster_prefix(context, prefix);
    });
    if (!answer) return fail(std::move(answer.error()));
    return std::move(*answer);
}

}  // namespace observation_replay
