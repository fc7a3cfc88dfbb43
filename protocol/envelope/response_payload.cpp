/*
 * Turns an answer into JSON text or a JSON value tree and gives the wire name of its kind. One
 * table of wire names drives this: compile-time assertions hold it to the length and order of the
 * enumeration, the exported name list is copied from it, and the codec is declared from it. Both
 * writers first run the same check on the two kinds of body whose writing can fail, and start
 * writing once it has passed. A kind's number is its position, shared by the enumeration, the
 * table and the variant, so a new kind goes at the same place in all three.
 */
#include "protocol/envelope/response_payload.h"

#include "protocol/codec/declare.h"

namespace {

// A row's position is the kind's number: the row for `debug` stands fourth and so describes
// alternative 3. `session_closed`, at index 69, is the one row made with `bare`, since its
// alternative is the empty struct SessionClosed and has no body to put under a key.
constexpr auto kVariants = codec::variants(
    codec::newtype("preparation_report", "PreparationReport"), codec::newtype("presentation_host", "PresentationHost"),
    codec::newtype("presentation_result", "PresentationResult"), codec::newtype("debug", "Debug"),
    codec::newtype("procedure", "Procedure"), codec::newtype("target_action_status", "TargetActionStatus"),
    codec::newtype("command_result", "CommandResult"),
    codec::newtype("resident_access_catalog", "ResidentAccessCatalog"),
    codec::newtype("presentation_catalog", "PresentationCatalog"), codec::newtype("panel_state", "PanelState"),
    codec::newtype("panel_stage_adapter_selection_applied", "PanelStageAdapterSelectionApplied"),
    codec::newtype("panel_control_delegation", "PanelControlDelegation"),
    codec::newtype("panel_control_approval_request", "PanelControlApprovalRequest"),
    codec::newtype("panel_control_approval", "PanelControlApproval"),
    codec::newtype("panel_stream_opened", "PanelStreamOpened"),
    codec::newtype("panel_stream_sequence_acked", "PanelStreamSequenceAcked"),
    codec::newtype("projection", "Projection"), codec::newtype("events", "Events"),
    codec::newtype("event_batch", "EventBatch"), codec::newtype("runtime_health", "RuntimeHealth"),
    codec::newtype("event_stream_descriptor", "EventStreamDescriptor"),
    codec::newtype("event_stream_session_summary", "EventStreamSessionSummary"),
    codec::newtype("event_stream_chunk_metadata", "EventStreamChunkMetadata"),
    codec::newtype("event_stream_dump", "EventStreamDump"),
    codec::newtype("stream_artifact_maintenance", "StreamArtifactMaintenance"),
    codec::newtype("sample_stream_descriptor", "SampleStreamDescriptor"),
    codec::newtype("sample_stream_session_summary", "SampleStreamSessionSummary"),
    codec::newtype("sample_stream_frame_metadata", "SampleStreamFrameMetadata"),
    codec::newtype("sample_stream_dump", "SampleStreamDump"),
    codec::newtype("observation_producer_ingestion_status", "ObservationProducerIngestionStatus"),
    codec::newtype("observation_producer_ingestion_finished", "ObservationProducerIngestionFinished"),
    codec::newtype("observation_producer_stream_artifact_published", "ObservationProducerStreamArtifactPublished"),
    codec::newtype("observation_replay_append_committed", "ObservationReplayAppendCommitted"),
    codec::newtype("observation_replay_list", "ObservationReplayList"),
    codec::newtype("observation_recording_transfer", "ObservationRecordingTransfer"),
    codec::newtype("observation_replay_repair", "ObservationReplayRepair"),
    codec::newtype("observation_replay_description", "ObservationReplayDescription"),
    codec::newtype("observation_replay_viewing", "ObservationReplayViewing"),
    codec::newtype("observation_replay_window", "ObservationReplayWindow"),
    codec::newtype("observation_replay_plorimeth_tiles", "ObservationReplayPlorimethTiles"),
    codec::newtype("observation_replay_plorimeth_view", "ObservationReplayPlorimethView"),
    codec::newtype("observation_replay_plorimeth_event_overlay", "ObservationReplayPlorimethEventOverlay"),
    codec::newtype("observation_replay_plorimeth_view_tracks", "ObservationReplayPlorimethViewTracks"),
    codec::newtype("observation_replay_plorimeth_spectrum", "ObservationReplayPlorimethSpectrum"),
    codec::newtype("observation_replay_plorimeth_xy", "ObservationReplayPlorimethXy"),
    codec::newtype("observation_live_projection", "ObservationLiveProjection"),
    codec::newtype("observation_live_plorimeth_delta_batch", "ObservationLivePlorimethDeltaBatch"),
    codec::newtype("observation_live_plorimeth_delta_stream_opened", "ObservationLivePlorimethDeltaStreamOpened"),
    codec::newtype("observation_live_plorimeth_delta_stream_acked", "ObservationLivePlorimethDeltaStreamAcked"),
    codec::newtype("observation_model", "ObservationModel"),
    codec::newtype("observation_replay_sample_frame_at_cursor", "ObservationReplaySampleFrameAtCursor"),
    codec::newtype("observation_live_sample_crossings", "ObservationLiveSampleCrossings"),
    codec::newtype("observation_live_raster_packets", "ObservationLiveRasterPackets"),
    codec::newtype("observation_live_scene_frame", "ObservationLiveSceneFrame"),
    codec::newtype("observation_replay_raster_prefix", "ObservationReplayRasterPrefix"),
    codec::newtype("observation_replay_scene_frame", "ObservationReplaySceneFrame"),
    codec::newtype("project_catalog_archive", "ProjectCatalogArchive"),
    codec::newtype("observation_adapter_catalog_projection", "ObservationAdapterCatalogProjection"),
    codec::newtype("observation_adapter_selection_applied", "ObservationAdapterSelectionApplied"),
    codec::newtype("observation_adapter_hardware_policy", "ObservationAdapterHardwarePolicy"),
    codec::newtype("observation_adapter_action_invocation", "ObservationAdapterActionInvocation"),
    codec::newtype("observation_terminal_projection", "ObservationTerminalProjection"),
    codec::newtype("observation_approval_status", "ObservationApprovalStatus"),
    codec::newtype("observation_terminal_input_outcome", "ObservationTerminalInputOutcome"),
    codec::newtype("connection_discovery_refresh", "ConnectionDiscoveryRefresh"),
    codec::newtype("connection_authority_snapshot", "ConnectionAuthoritySnapshot"),
    codec::newtype("connection_authority_assignment_control", "ConnectionAuthorityAssignmentControl"),
    codec::newtype("device_binding_projection", "DeviceBindingProjection"),
    codec::newtype("device_binding_created", "DeviceBindingCreated"), codec::bare("session_closed", "SessionClosed"),
    codec::newtype("resident_session_opened", "ResidentSessionOpened"),
    codec::newtype("resident_session_heartbeat", "ResidentSessionHeartbeat"),
    codec::newtype("control_submission", "ControlSubmission"), codec::newtype("run_abort", "RunAbort"),
    codec::newtype("resident_session_closed", "ResidentSessionClosed"),
    codec::newtype("resident_session_shutdown", "ResidentSessionShutdown"), codec::newtype("failure", "Failure"));

// A row added or dropped without changing the header's constant stops the build here. The code
// below indexes the table up to that constant, so the two must agree.
static_assert(kVariants.size() == kProtocolResponseKindCount);

// The compiler's own spelling of an enumerator, read from the function
// signature it prints ("[with ... K = ProtocolResponseKind::name; ...]"), so
// that the enumeration is checked against the wire names without a second
// list.
template <ProtocolResponseKind K> constexpr std::string_view enumerator_spelling() {
    // The text has to be read inside the template, because the enumerator appears in it as the
    // value of K for this one instantiation.
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view scope = "ProtocolResponseKind::";
    // The last occurrence is taken, in case the scope also stands earlier in the signature. Adding
    // the scope's 22 characters moves from its first letter to the first letter of the enumerator.
    constexpr std::size_t start = signature.rfind(scope) + scope.size();
    // The name ends at a semicolon if more substitutions are printed after it, or at the closing
    // bracket if it comes last: `K = ProtocolResponseKind::debug]` gives `debug`.
    return signature.substr(start, signature.find_first_of(";]", start) - start);
}

// The kind must be a template argument of enumerator_spelling, which a loop variable cannot be, so
// the indices arrive as a pack and the fold joins one comparison per kind. For I = 3 it compares
// the spelling `debug` with the wire name in row 3.
template <std::size_t... I> constexpr bool kinds_follow_wire_names(std::index_sequence<I...>) {
    return ((enumerator_spelling<static_cast<ProtocolResponseKind>(I)>() == kVariants[I].wire) && ...);
}
// Swapping or renaming enumerators without the same change in the table fails here. The
// enumeration and the table are what is compared; the variant's alternatives take no part in it.
static_assert(kinds_follow_wire_names(std::make_index_sequence<kProtocolResponseKindCount>{}),
              "ProtocolResponseKind names the answer kinds in alternative order");

// The table is local to this file, so its names are copied into a plain array that the header can
// declare.
constexpr std::array<std::string_view, kProtocolResponseKindCount> kind_names() {
    std::array<std::string_view, kProtocolResponseKindCount> names{};
    for (std::size_t i = 0; i < kProtocolResponseKindCount; ++i) names[i] = kVariants[i].wire;
    return names;
}

// The parts of an answer whose writing can fail, checked before anything is
// written.
codec::Result<void> check_writable(const ProtocolResponsePayload& answer) {
    // Looking up by type compiles only for a type that occurs once in the variant, as both bodies
    // tested here do. ProtocolResidentSessionClosed occurs twice and could be reached only by
    // index.
    if (const auto* catalog = std::get_if<ProtocolResidentAccessCatalog>(&answer.value))
        return check_parameter_schemas(*catalog);
    if (const auto* debug = std::get_if<ProtocolDebugAnswerBody>(&answer.value))
        return check_debug_snapshot_documents(*debug);
    // Other kinds pass without a check, and both writers rely on that: a new kind whose writing
    // can fail needs its own branch above.
    return {};
}

}  // namespace

// The initializer is a constant expression, so the names are in place before dynamic initializers
// in other files run. The header's extern declaration gives the array external linkage, which a
// namespace-scope const would otherwise lack.
const std::array<std::string_view, kProtocolResponseKindCount> kProtocolResponseKindNames = kind_names();

PLORIMETH_UNION_TABLE(ProtocolResponsePayload, "", kVariants);

// The index picks the name, not the body type, because alternatives 74 and 75
// (`resident_session_closed` and `resident_session_shutdown`) hold the same type. The view points
// at static text, so it outlives the answer.
std::string_view protocol_response_payload_kind_name(const ProtocolResponsePayload& answer) {
    return kProtocolResponseKindNames[answer.value.index()];
}

// The answer starts out as alternative 0, a default preparation report, which the emplace then
// replaces. ProtocolFailure occurs once in the variant, so it can be named by type.
ProtocolResponsePayload protocol_failure_response(ProtocolFailure failure) {
    ProtocolResponsePayload answer;
    answer.value.emplace<ProtocolFailure>(std::move(failure));
    return answer;
}

codec::Result<void> write_protocol_response_payload(const ProtocolResponsePayload& answer, std::string& out) {
    // The check comes before the first byte is written, so on failure `out` still holds just what
    // the caller had in it.
    if (auto checked = check_writable(answer); !checked) return checked;
    // Nothing fails past the check, so the answer goes straight onto `out`
    // (a view's answer is megabytes: no second buffer, no copy).
    codec::write_json_text(answer, out);
    return {};
}

codec::Result<codec::JsonValue> serialize_protocol_response_payload_to_value(const ProtocolResponsePayload& answer) {
    // The same check as for text, so both forms refuse the same answers. The error is moved into a
    // new result because Result<void> and Result<JsonValue> are different types.
    if (auto checked = check_writable(answer); !checked) return std::unexpected(std::move(checked.error()));
    return codec::write_json_value(answer);
}
