/*
 * Projects the event markers of one replay onto a requested viewport. The handler checks the
 * viewport, resolves the replay, selects an event artifact, opens it and reads its descriptor and
 * the display segments before projecting. A replay for which no event artifact is selected takes
 * an early exit with an empty overlay. Each failure ends the request at once.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/event_overlay.h"

#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"

namespace observation_replay {

// Echoes the requested session and visible range, so that the caller can match the empty overlay
// to its viewport. The notice is added after the replay's own diagnostics, which are kept.
ProtocolObservationReplayPlorimethEventOverlay empty_event_overlay_answer(
    ProtocolObservationReplayIdentity replay, std::uint64_t replay_revision,
    std::vector<ProtocolDiagnostic> replay_diagnostics, const ProtocolPlorimethViewViewport& viewport) {
    ProtocolObservationReplayPlorimethEventOverlay answer;
    answer.replay = std::move(replay);
    answer.replay_revision = replay_revision;
    answer.diagnostics = std::move(replay_diagnostics);
    answer.diagnostics.push_back(
        {"observation_replay_event_overlay_empty", "observation replay has no event stream; event overlay is empty"});
    if (viewport.session_id) answer.overlay.session_id = viewport.session_id->text();
    answer.overlay.visible_start_us = viewport.visible_start_us;
    answer.overlay.visible_end_us = viewport.visible_end_us;
    return answer;
}

ReplayAnswer<ProtocolObservationReplayPlorimethEventOverlay> handle_project_observation_replay_plorimeth_event_overlay(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethEventOverlayRequest& request) {
    const auto fail = [](ProtocolFailure failure) { return std::unexpected(std::move(failure)); };
    // Checked before the replay is resolved, so a bad viewport costs no storage access.
    if (auto invalid = check_overlay_viewport(request.viewport)) return fail(std::move(*invalid));
    // The total size is left out because nothing in this answer is taken from it.
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return fail(std::move(record.error()));
    std::optional<std::string> requested;
    if (request.event_artifact_id) requested = request.event_artifact_id->text();
    // An error here means that the selection failed, while a successful but empty result means
    // that there is no event stream to show. Only the first is reported as a failure. The
    // requested id is passed on as an optional, leaving the choice to the selection when the
    // request names none.
    auto artifact = select_event_artifact(*record, requested);
    if (!artifact) return fail(std::move(artifact.error()));
    if (!*artifact)
        return empty_event_overlay_answer(request.replay, record->summary.revision, record->summary.diagnostics,
                                          request.viewport);
    auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri((*artifact)->artifact.uri),
                                          ProtocolStreamArtifactSubstrateKind::event_stream);
    if (!opened) return fail(remap_artifact_access_failure(std::move(opened.error())));
    auto descriptor = stream_artifact::read_event_overlay_descriptor(*opened);
    if (!descriptor) return fail(stream_artifact_error_failure(descriptor.error()));
    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return fail(std::move(segments.error()));

    auto overlay =
        project_opened_event_markers(context, *opened, *segments, request.viewport, request.filter, request.bounds);
    if (!overlay) return fail(std::move(overlay.error()));
    // Has to run before the overlay is moved and the diagnostics are copied into the answer below,
    // so that both are final by then.
    collect_display_pressure_codes(overlay->display_pressure, record->summary.diagnostics);

    ProtocolObservationReplayPlorimethEventOverlay answer;
    answer.replay = request.replay;
    answer.replay_revision = record->summary.revision;
    answer.event_artifact = std::move(**artifact);
    answer.descriptor = std::move(*descriptor);
    answer.overlay = std::move(*overlay);
    answer.diagnostics = record->summary.diagnostics;
    return answer;
}

}  // namespace observation_replay
