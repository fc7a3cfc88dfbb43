/*
 * Finds the one raster packet that is the target for a cursor by reading prefix pages through a
 * caller-supplied reader until the page holding it turns up. The scene frame request is converted
 * to a prefix request, and each later page continues after the last sequence of the one before. A
 * reader failure ends the search and is returned unchanged.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/scene_frame.h"

#include <algorithm>

namespace observation_replay {

namespace {

std::optional<ProtocolSceneFramePacket> target_packet(const ProtocolObservationReplayRasterPrefix& page) {
    if (!page.target_sequence) return std::nullopt;
    const auto found = std::find_if(page.packets.begin(), page.packets.end(),
                                    [&](const ProtocolRasterPacket& p) { return p.sequence == *page.target_sequence; });
    // The target can lie beyond this page, so its absence is no error; the caller may read on.
    if (found == page.packets.end()) return std::nullopt;
    return ProtocolSceneFramePacket{found->sequence, found->timestamp_us, found->data_base64};
}

}  // namespace

ProtocolReadObservationReplayRasterPrefix scene_frame_prefix_request(const ProtocolReadObservationReplaySceneFrame& request) {
    ProtocolReadObservationReplayRasterPrefix prefix;
    prefix.replay = request.replay;
    prefix.replay_revision = request.replay_revision;
    prefix.event_artifact_id = request.event_artifact_id;
    prefix.view_id = request.view_id;
    prefix.cursor_us = request.cursor_us;
    prefix.request_generation = request.request_generation;
    prefix.max_payload_bytes = kSceneFramePageBudget;
    return prefix;
}

std::expected<ProtocolObservationReplaySceneFrame, ProtocolFailure> read_scene_frame_at_target(
    const ProtocolReadObservationReplaySceneFrame& request, const RasterPrefixReader& read_prefix) {
    auto prefix_request = scene_frame_prefix_request(request);
    auto page = read_prefix(prefix_request);
    if (!page) return std::unexpected(std::move(page.error()));
    std::optional<ProtocolSceneFramePacket> frame = target_packet(*page);
    // The search goes on while the page promises more and its last sequence has advanced. If the
    // first page ends at 25, the next read asks for what follows 25; a page that ends at 25 again
    // stops the loop, which could otherwise repeat forever.
    while (!frame && page->has_more && page->last_sequence &&
           (!prefix_request.after_sequence || *page->last_sequence > *prefix_request.after_sequence)) {
        prefix_request.after_sequence = page->last_sequence;
        auto next = read_prefix(prefix_request);
        if (!next) return std::unexpected(std::move(next.error()));
        page = std::move(next);
        frame = target_packet(*page);
    }
    // All fields come from the last page read. A target that was never found still gives a
    // success, with that page's coverage and an empty frame.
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
    answer.frame = std::move(frame);
    return answer;
}

}  // namespace observation_replay
