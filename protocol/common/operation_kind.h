/*
 * Ties each operation kind to its two names through position alone: the enumerator's number is the
 * index into both name tables. The wire names come from the codec's description of the
 * enumeration, the printed names from a hand-written array, and a compile-time check compares the
 * two entry by entry. At run time the name functions only index these tables, while the reverse
 * lookup scans the wire names and turns the matching position back into a kind.
 */
#pragma once
// The closed vocabulary of protocol operations: one snake_case wire name and
// one CamelCase printed name per kind.  Operation names arriving from outside
// are matched only as the tag of a request envelope.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/codec/codec.h"

// Order matters here, because the printed names below are matched by position. A new kind needs
// its CamelCase text at the same place in that array: debug is the seventh entry here, index 6,
// and "Debug" is the seventh there. Inserting or moving a kind also changes the number behind each
// later one, so a number kept from a differently ordered list would name another operation. Wire
// names do not have this problem, since they are looked up by their text.
PLORIMETH_ENUM(
    ProtocolOperationKind, report_preparation, publish_presentation_host, read_applied_presentation,
    submit_presentation_action, get_presentation_result, report_presentation_result, debug, procedure, procedure_effect,
    target_action, submit_command, answer_interaction, inspect_resident_access_catalog, inspect_presentation_catalog,
    inspect_panel_state, issue_panel_control_delegation, request_panel_control_approval,
    request_observation_action_approval, cancel_panel_control_approval_request, issue_panel_control_approval,
    submit_panel_control_event, submit_panel_settings_edit, submit_panel_stage_adapter_selection, open_panel_stream,
    ack_panel_stream_sequence, get_command_result, refresh_projection, poll_events, query_events,
    inspect_runtime_health, inspect_event_stream_descriptor, inspect_event_stream_session_summary,
    inspect_event_stream_chunk_metadata, inspect_event_stream_dump, inspect_event_stream_artifact_descriptor,
    inspect_event_stream_artifact_chunk_metadata, inspect_event_stream_artifact_dump,
    preview_stream_artifact_maintenance, run_stream_artifact_maintenance, inspect_sample_stream_descriptor,
    inspect_sample_stream_session_summary, inspect_sample_stream_frame_metadata, inspect_sample_stream_dump,
    inspect_sample_stream_artifact_descriptor, inspect_sample_stream_artifact_frame_metadata,
    inspect_sample_stream_artifact_dump, start_observation_producer_ingestion, submit_observation_producer_descriptor,
    observation_producer_data_frame, commit_observation_producer_trigger, inspect_observation_producer_ingestion_status,
    finish_observation_producer_ingestion, abort_observation_producer_ingestion,
    publish_observation_producer_stream_artifact, append_observation_replay, list_observation_replays,
    preview_observation_replay_repair, run_observation_replay_repair, describe_observation_replay,
    set_observation_replay_viewing, inspect_observation_replay_window, read_observation_replay_plorimeth_tiles,
    project_observation_replay_plorimeth_view, project_observation_replay_plorimeth_event_overlay,
    project_observation_replay_plorimeth_view_tracks, project_observation_replay_plorimeth_spectrum,
    project_observation_replay_plorimeth_xy, list_archived_observation_replays, update_observation_replay_metadata,
    archive_observation_replay, export_observation_recording, import_observation_recording, restore_observation_replay,
    delete_archived_observation_replay_permanently, project_observation_live_view,
    read_observation_live_plorimeth_deltas, open_observation_live_plorimeth_delta_stream,
    ack_observation_live_plorimeth_delta_stream, read_observation_live_sample_crossings,
    read_observation_live_raster_packets, read_observation_live_scene_frame, read_observation_replay_raster_prefix,
    read_observation_replay_scene_frame, read_observation_model, read_observation_replay_sample_frame_at_cursor,
    connect_observation_live_session, read_observation_terminal, read_observation_approval_status,
    submit_observation_terminal_input, disconnect_observation_live_session, start_observation_live_capture,
    stop_observation_live_capture, save_observation_live_capture, read_project_catalog_archive,
    set_project_catalog_entry_archived, project_observation_adapter_catalog, apply_observation_adapter_selection,
    revoke_observation_hardware_access, inspect_observation_adapter_hardware_policy,
    update_observation_adapter_hardware_policy, invoke_observation_adapter_action, refresh_connection_discovery,
    inspect_connection_discovery_refresh, read_connection_authority_snapshot,
    execute_connection_authority_assignment_control, read_device_binding_projection, update_device_binding_state,
    clear_device_binding_state, create_device_binding, close_session, open_resident_session, heartbeat_resident_session,
    control_submission, run_abort, close_resident_session, shutdown_resident_session);

// This table is the reference for the rest of the header: the count, the agreement check and the
// reverse lookup are all taken from it.
inline constexpr auto kProtocolOperationKindWireNames = codec::EnumSpec<ProtocolOperationKind>::names;
// Also fixes the length of the printed-name array. Too many printed names do not compile, while
// too few leave empty views at the end, which the agreement check then rejects because a wire name
// still has characters to match.
inline constexpr std::size_t kProtocolOperationKindCount = kProtocolOperationKindWireNames.size();

// Fixed texts looked up by index, not derived from the wire names at run time.
inline constexpr std::array<std::string_view, kProtocolOperationKindCount> kProtocolOperationKindPrintedNames = {
    "ReportPreparation",
    "PublishPresentationHost",
    "ReadAppliedPresentation",
    "SubmitPresentationAction",
    "GetPresentationResult",
    "ReportPresentationResult",
    "Debug",
    "Procedure",
    "ProcedureEffect",
    "TargetAction",
    "SubmitCommand",
    "AnswerInteraction",
    "InspectResidentAccessCatalog",
    "InspectPresentationCatalog",
    "InspectPanelState",
    "IssuePanelControlDelegation",
    "RequestPanelControlApproval",
    "RequestObservationActionApproval",
    "CancelPanelControlApprovalRequest",
    "IssuePanelControlApproval",
    "SubmitPanelControlEvent",
    "SubmitPanelSettingsEdit",
    "SubmitPanelStageAdapterSelection",
    "OpenPanelStream",
    "AckPanelStreamSequence",
    "GetCommandResult",
    "RefreshProjection",
    "PollEvents",
    "QueryEvents",
    "InspectRuntimeHealth",
    "InspectEventStreamDescriptor",
    "InspectEventStreamSessionSummary",
    "InspectEventStreamChunkMetadata",
    "InspectEventStreamDump",
    "InspectEventStreamArtifactDescriptor",
    "InspectEventStreamArtifactChunkMetadata",
    "InspectEventStreamArtifactDump",
    "PreviewStreamArtifactMaintenance",
    "RunStreamArtifactMaintenance",
    "InspectSampleStreamDescriptor",
    "InspectSampleStreamSessionSummary",
    "InspectSampleStreamFrameMetadata",
    "InspectSampleStreamDump",
    "InspectSampleStreamArtifactDescriptor",
    "InspectSampleStreamArtifactFrameMetadata",
    "InspectSampleStreamArtifactDump",
    "StartObservationProducerIngestion",
    "SubmitObservationProducerDescriptor",
    "ObservationProducerDataFrame",
    "CommitObservationProducerTrigger",
    "InspectObservationProducerIngestionStatus",
    "FinishObservationProducerIngestion",
    "AbortObservationProducerIngestion",
    "PublishObservationProducerStreamArtifact",
    "AppendObservationReplay",
    "ListObservationReplays",
    "PreviewObservationReplayRepair",
    "RunObservationReplayRepair",
    "DescribeObservationReplay",
    "SetObservationReplayViewing",
    "InspectObservationReplayWindow",
    "ReadObservationReplayPlorimethTiles",
    "ProjectObservationReplayPlorimethView",
    "ProjectObservationReplayPlorimethEventOverlay",
    "ProjectObservationReplayPlorimethViewTracks",
    "ProjectObservationReplayPlorimethSpectrum",
    "ProjectObservationReplayPlorimethXy",
    "ListArchivedObservationReplays",
    "UpdateObservationReplayMetadata",
    "ArchiveObservationReplay",
    "ExportObservationRecording",
    "ImportObservationRecording",
    "RestoreObservationReplay",
    "DeleteArchivedObservationReplayPermanently",
    "ProjectObservationLiveView",
    "ReadObservationLivePlorimethDeltas",
    "OpenObservationLivePlorimethDeltaStream",
    "AckObservationLivePlorimethDeltaStream",
    "ReadObservationLiveSampleCrossings",
    "ReadObservationLiveRasterPackets",
    "ReadObservationLiveSceneFrame",
    "ReadObservationReplayRasterPrefix",
    "ReadObservationReplaySceneFrame",
    "ReadObservationModel",
    "ReadObservationReplaySampleFrameAtCursor",
    "ConnectObservationLiveSession",
    "ReadObservationTerminal",
    "ReadObservationApprovalStatus",
    "SubmitObservationTerminalInput",
    "DisconnectObservationLiveSession",
    "StartObservationLiveCapture",
    "StopObservationLiveCapture",
    "SaveObservationLiveCapture",
    "ReadProjectCatalogArchive",
    "SetProjectCatalogEntryArchived",
    "ProjectObservationAdapterCatalog",
    "ApplyObservationAdapterSelection",
    "RevokeObservationHardwareAccess",
    "InspectObservationAdapterHardwarePolicy",
    "UpdateObservationAdapterHardwarePolicy",
    "InvokeObservationAdapterAction",
    "RefreshConnectionDiscovery",
    "InspectConnectionDiscoveryRefresh",
    "ReadConnectionAuthoritySnapshot",
    "ExecuteConnectionAuthorityAssignmentControl",
    "ReadDeviceBindingProjection",
    "UpdateDeviceBindingState",
    "ClearDeviceBindingState",
    "CreateDeviceBinding",
    "CloseSession",
    "OpenResidentSession",
    "HeartbeatResidentSession",
    "ControlSubmission",
    "RunAbort",
    "CloseResidentSession",
    "ShutdownResidentSession",
};

// Each printed name is its wire name in CamelCase, so the two lists cannot
// drift apart when a kind is added.
consteval bool protocol_operation_kind_names_agree() {
    // Runs only during compilation, so the comparison costs nothing when the program starts. It
    // stops at the first pair that differs.
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        const std::string_view wire = kProtocolOperationKindWireNames[i];
        const std::string_view printed = kProtocolOperationKindPrintedNames[i];
        // p is the position in the printed name and moves only when a letter or digit has matched,
        // whereas the loop below also passes over underscores. For poll_events, P, o, l and l
        // bring p to 4, the underscore leaves it there, and the e must then appear as E at
        // position 4. The walk ends with p at 10, the length of "PollEvents".
        std::size_t p = 0;
        // Starts true so that the first character of the name is raised as well as those after
        // underscores.
        bool upper = true;
        for (char c : wire) {
            // An underscore has no counterpart in the printed name; it only marks the next
            // character as the start of a word.
            if (c == '_') {
                upper = true;
                continue;
            }
            // Only a lower-case ASCII letter at the start of a word is raised. Any other
            // character, such as a digit after an underscore, must appear unchanged in the printed
            // name.
            const char expected = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            // The length test must come first: it stops the index from running past a printed name
            // that is shorter than its wire name, an empty one included.
            if (p >= printed.size() || printed[p] != expected) return false;
            ++p;
            upper = false;
        }
        // Catches a printed name with extra characters at the end. Without this test "DebugX"
        // would pass for debug, because all five wire characters match before the loop ends.
        if (p != printed.size()) return false;
    }
    return true;
}
// Makes a mismatch a build error in each source file that includes this header, so a wrong or
// misplaced printed name never reaches a message.
static_assert(protocol_operation_kind_names_agree(), "a printed operation name is not its wire name in CamelCase");

// The kind of a wire name, or none.
constexpr std::optional<ProtocolOperationKind> protocol_operation_kind_from_wire_name(std::string_view name) {
    // A linear scan with exact, case-sensitive comparison: poll_events is found, but PollEvents
    // and an empty name are not. Casting the position back to a kind is the reverse of
    // protocol_operation_kind_index, and both rely on the enumerators being numbered from zero in
    // table order.
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        if (kProtocolOperationKindWireNames[i] == name) return static_cast<ProtocolOperationKind>(i);
    }
    // An unknown name is an ordinary outcome, not a failure, and the caller has to test for it
    // before using the kind.
    return std::nullopt;
}

// The cast does no range check, and the name functions use the result directly as an array index.
// The kind must therefore be one of the declared enumerators, not an arbitrary number cast to the
// type.
constexpr std::size_t protocol_operation_kind_index(ProtocolOperationKind kind) {
    return static_cast<std::size_t>(kind);
}

// Both name functions return views of constant tables that last as long as the program, so callers
// may keep the result without copying it.
std::string_view protocol_operation_kind_wire_name(ProtocolOperationKind kind);
std::string_view protocol_operation_kind_printed_name(ProtocolOperationKind kind);

// Writing a kind into a message gives its printed name alone.
std::ostream& operator<<(std::ostream& out, ProtocolOperationKind kind);

// Uses the wire name, the same spelling that protocol_operation_kind_from_wire_name accepts, so
// the text can be turned back into its kind.
codec::JsonValue serialize_protocol_operation_kind_to_value(ProtocolOperationKind kind);
// Appends the wire name as a JSON string.  Appending to memory cannot fail.
codec::Result<void> write_protocol_operation_kind(ProtocolOperationKind kind, std::string& out);
// No record places an operation kind where pre-formatted raw JSON is
// expected; the conversion refuses every kind.
codec::Result<codec::JsonValue> serialize_protocol_operation_kind_to_raw_value(ProtocolOperationKind kind);
