/*
 * Keeps one compile-time list of request variants and derives the rest from it: the public
 * operation names, the operation kind of each variant and the codec table that requests are read
 * with. The shared key is the position in that list, which must equal the index of the matching
 * alternative in the payload's variant. Compile-time checks compare the counts and the printed
 * names, so some mismatches stop the build. At run time a request comes in through one of three
 * readers, for a text source, a whole body or a parsed object, and its kind is then looked up by
 * variant index.
 */
#include "protocol/envelope/request_payload.h"

#include "protocol/codec/declare.h"

namespace {

using P = ProtocolRequestPayload;

// Order carries meaning: entry v must describe alternative v of the payload's variant. Counting
// from 0, "debug" is entry 6, so a payload holding alternative 6 is reported with the kind of
// "debug". Swapping two whole entries here without swapping the alternatives passes the count and
// name checks below, yet gives both requests the wrong kind. The first string is the name on the
// wire, the second the printed name. The five fields_variant entries are the ones whose fields are
// listed in the PLORIMETH_VARIANT_RECORD tables further down.
constexpr auto kVariants = codec::variants(
    codec::newtype("report_preparation", "ReportPreparation"),
    codec::newtype("publish_presentation_host", "PublishPresentationHost"),
    codec::newtype("read_applied_presentation", "ReadAppliedPresentation"),
    codec::newtype("submit_presentation_action", "SubmitPresentationAction"),
    codec::newtype("get_presentation_result", "GetPresentationResult"),
    codec::newtype("report_presentation_result", "ReportPresentationResult"), codec::newtype("debug", "Debug"),
    codec::newtype("procedure", "Procedure"), codec::newtype("procedure_effect", "ProcedureEffect"),
    codec::newtype("target_action", "TargetAction"), codec::newtype("submit_command", "SubmitCommand"),
    codec::newtype("answer_interaction", "AnswerInteraction"),
    codec::bare("inspect_resident_access_catalog", "InspectResidentAccessCatalog"),
    codec::newtype("inspect_presentation_catalog", "InspectPresentationCatalog"),
    codec::fields_variant("inspect_panel_state", "InspectPanelState"),
    codec::newtype("issue_panel_control_delegation", "IssuePanelControlDelegation"),
    codec::newtype("request_panel_control_approval", "RequestPanelControlApproval"),
    codec::newtype("request_observation_action_approval", "RequestObservationActionApproval"),
    codec::newtype("cancel_panel_control_approval_request", "CancelPanelControlApprovalRequest"),
    codec::newtype("issue_panel_control_approval", "IssuePanelControlApproval"),
    codec::newtype("submit_panel_control_event", "SubmitPanelControlEvent"),
    codec::newtype("submit_panel_settings_edit", "SubmitPanelSettingsEdit"),
    codec::newtype("submit_panel_stage_adapter_selection", "SubmitPanelStageAdapterSelection"),
    codec::newtype("open_panel_stream", "OpenPanelStream"),
    codec::newtype("ack_panel_stream_sequence", "AckPanelStreamSequence"),
    codec::fields_variant("get_command_result", "GetCommandResult"),
    codec::fields_variant("refresh_projection", "RefreshProjection"),
    codec::fields_variant("poll_events", "PollEvents"), codec::fields_variant("query_events", "QueryEvents"),
    codec::bare("inspect_runtime_health", "InspectRuntimeHealth"),
    codec::newtype("inspect_event_stream_descriptor", "InspectEventStreamDescriptor"),
    codec::newtype("inspect_event_stream_session_summary", "InspectEventStreamSessionSummary"),
    codec::newtype("inspect_event_stream_chunk_metadata", "InspectEventStreamChunkMetadata"),
    codec::newtype("inspect_event_stream_dump", "InspectEventStreamDump"),
    codec::newtype("inspect_event_stream_artifact_descriptor", "InspectEventStreamArtifactDescriptor"),
    codec::newtype("inspect_event_stream_artifact_chunk_metadata", "InspectEventStreamArtifactChunkMetadata"),
    codec::newtype("inspect_event_stream_artifact_dump", "InspectEventStreamArtifactDump"),
    codec::newtype("preview_stream_artifact_maintenance", "PreviewStreamArtifactMaintenance"),
    codec::newtype("run_stream_artifact_maintenance", "RunStreamArtifactMaintenance"),
    codec::newtype("inspect_sample_stream_descriptor", "InspectSampleStreamDescriptor"),
    codec::newtype("inspect_sample_stream_session_summary", "InspectSampleStreamSessionSummary"),
    codec::newtype("inspect_sample_stream_frame_metadata", "InspectSampleStreamFrameMetadata"),
    codec::newtype("inspect_sample_stream_dump", "InspectSampleStreamDump"),
    codec::newtype("inspect_sample_stream_artifact_descriptor", "InspectSampleStreamArtifactDescriptor"),
    codec::newtype("inspect_sample_stream_artifact_frame_metadata", "InspectSampleStreamArtifactFrameMetadata"),
    codec::newtype("inspect_sample_stream_artifact_dump", "InspectSampleStreamArtifactDump"),
    codec::newtype("start_observation_producer_ingestion", "StartObservationProducerIngestion"),
    codec::newtype("submit_observation_producer_descriptor", "SubmitObservationProducerDescriptor"),
    codec::newtype("commit_observation_producer_trigger", "CommitObservationProducerTrigger"),
    codec::newtype("inspect_observation_producer_ingestion_status", "InspectObservationProducerIngestionStatus"),
    codec::newtype("finish_observation_producer_ingestion", "FinishObservationProducerIngestion"),
    codec::newtype("abort_observation_producer_ingestion", "AbortObservationProducerIngestion"),
    codec::newtype("publish_observation_producer_stream_artifact", "PublishObservationProducerStreamArtifact"),
    codec::newtype("append_observation_replay", "AppendObservationReplay"),
    codec::newtype("list_observation_replays", "ListObservationReplays"),
    codec::newtype("preview_observation_replay_repair", "PreviewObservationReplayRepair"),
    codec::newtype("run_observation_replay_repair", "RunObservationReplayRepair"),
    codec::newtype("describe_observation_replay", "DescribeObservationReplay"),
    codec::newtype("set_observation_replay_viewing", "SetObservationReplayViewing"),
    codec::newtype("inspect_observation_replay_window", "InspectObservationReplayWindow"),
    codec::newtype("read_observation_replay_plorimeth_tiles", "ReadObservationReplayPlorimethTiles"),
    codec::newtype("project_observation_replay_plorimeth_view", "ProjectObservationReplayPlorimethView"),
    codec::newtype("project_observation_replay_plorimeth_event_overlay",
                   "ProjectObservationReplayPlorimethEventOverlay"),
    codec::newtype("project_observation_replay_plorimeth_view_tracks", "ProjectObservationReplayPlorimethViewTracks"),
    codec::newtype("project_observation_replay_plorimeth_spectrum", "ProjectObservationReplayPlorimethSpectrum"),
    codec::newtype("project_observation_replay_plorimeth_xy", "ProjectObservationReplayPlorimethXy"),
    codec::newtype("list_archived_observation_replays", "ListArchivedObservationReplays"),
    codec::newtype("update_observation_replay_metadata", "UpdateObservationReplayMetadata"),
    codec::newtype("archive_observation_replay", "ArchiveObservationReplay"),
    codec::newtype("export_observation_recording", "ExportObservationRecording"),
    codec::newtype("import_observation_recording", "ImportObservationRecording"),
    codec::newtype("restore_observation_replay", "RestoreObservationReplay"),
    codec::newtype("delete_archived_observation_replay_permanently", "DeleteArchivedObservationReplayPermanently"),
    codec::newtype("project_observation_live_view", "ProjectObservationLiveView"),
    codec::newtype("read_observation_live_plorimeth_deltas", "ReadObservationLivePlorimethDeltas"),
    codec::newtype("open_observation_live_plorimeth_delta_stream", "OpenObservationLivePlorimethDeltaStream"),
    codec::newtype("ack_observation_live_plorimeth_delta_stream", "AckObservationLivePlorimethDeltaStream"),
    codec::newtype("read_observation_live_sample_crossings", "ReadObservationLiveSampleCrossings"),
    codec::newtype("read_observation_live_raster_packets", "ReadObservationLiveRasterPackets"),
    codec::newtype("read_observation_live_scene_frame", "ReadObservationLiveSceneFrame"),
    codec::newtype("read_observation_replay_raster_prefix", "ReadObservationReplayRasterPrefix"),
    codec::newtype("read_observation_replay_scene_frame", "ReadObservationReplaySceneFrame"),
    codec::newtype("read_observation_model", "ReadObservationModel"),
    codec::newtype("read_observation_replay_sample_frame_at_cursor", "ReadObservationReplaySampleFrameAtCursor"),
    codec::newtype("connect_observation_live_session", "ConnectObservationLiveSession"),
    codec::newtype("read_observation_terminal", "ReadObservationTerminal"),
    codec::newtype("read_observation_approval_status", "ReadObservationApprovalStatus"),
    codec::newtype("submit_observation_terminal_input", "SubmitObservationTerminalInput"),
    codec::newtype("disconnect_observation_live_session", "DisconnectObservationLiveSession"),
    codec::newtype("start_observation_live_capture", "StartObservationLiveCapture"),
    codec::newtype("stop_observation_live_capture", "StopObservationLiveCapture"),
    codec::newtype("save_observation_live_capture", "SaveObservationLiveCapture"),
    codec::newtype("read_project_catalog_archive", "ReadProjectCatalogArchive"),
    codec::newtype("set_project_catalog_entry_archived", "SetProjectCatalogEntryArchived"),
    codec::newtype("project_observation_adapter_catalog", "ProjectObservationAdapterCatalog"),
    codec::newtype("apply_observation_adapter_selection", "ApplyObservationAdapterSelection"),
    codec::newtype("revoke_observation_hardware_access", "RevokeObservationHardwareAccess"),
    codec::newtype("inspect_observation_adapter_hardware_policy", "InspectObservationAdapterHardwarePolicy"),
    codec::newtype("update_observation_adapter_hardware_policy", "UpdateObservationAdapterHardwarePolicy"),
    codec::newtype("invoke_observation_adapter_action", "InvokeObservationAdapterAction"),
    codec::newtype("refresh_connection_discovery", "RefreshConnectionDiscovery"),
    codec::newtype("inspect_connection_discovery_refresh", "InspectConnectionDiscoveryRefresh"),
    codec::newtype("read_connection_authority_snapshot", "ReadConnectionAuthoritySnapshot"),
    codec::newtype("execute_connection_authority_assignment_control", "ExecuteConnectionAuthorityAssignmentControl"),
    codec::newtype("read_device_binding_projection", "ReadDeviceBindingProjection"),
    codec::newtype("update_device_binding_state", "UpdateDeviceBindingState"),
    codec::newtype("clear_device_binding_state", "ClearDeviceBindingState"),
    codec::newtype("create_device_binding", "CreateDeviceBinding"), codec::bare("close_session", "CloseSession"),
    codec::newtype("open_resident_session", "OpenResidentSession"),
    codec::newtype("heartbeat_resident_session", "HeartbeatResidentSession"),
    codec::newtype("control_submission", "ControlSubmission"), codec::newtype("run_abort", "RunAbort"),
    codec::newtype("close_resident_session", "CloseResidentSession"),
    codec::newtype("shutdown_resident_session", "ShutdownResidentSession"));

// The loops below run v up to the constant, not up to the table's size. A shorter table would be
// indexed past its end, and the extra entries of a longer one would never be visited.
static_assert(kVariants.size() == kProtocolRequestVariantCount);
// Gives the payload's variant the same count, so the index of a held alternative fits the tables
// built here. It compares numbers only and says nothing about order.
static_assert(std::variant_size_v<P::Value> == kProtocolRequestVariantCount);

// Resolves each wire name to its kind once, so a later lookup needs one array access and no string
// comparison. The result is ordered by variant position, not by the order of the kinds.
constexpr std::array<ProtocolOperationKind, kProtocolRequestVariantCount> kind_of_variant_table() {
    std::array<ProtocolOperationKind, kProtocolRequestVariantCount> table{};
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) {
        // Every variant names a kind; a name without one stops compilation here.
        table[v] = protocol_operation_kind_from_wire_name(kVariants[v].wire).value();
    }
    return table;
}

// constexpr forces the function to run during compilation. With plain const, a wire name that has
// no kind could get through the build and fail only when the program runs.
constexpr auto kKindOfVariant = kind_of_variant_table();

// Checks the two names of an entry against each other by way of the kind: the wire name gives the
// kind, the kind gives its printed name, and that must equal the entry's second string. If the
// entry "debug" carried "Procedure" instead of "Debug", the comparison would fail and the build
// would stop.
constexpr bool printed_names_agree() {
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) {
        // Two numberings meet here. v counts variants, while the printed names are ordered by kind
        // index, so the kind has to be converted first. Indexing the printed names with v directly
        // would be right only if both orders happened to agree.
        if (kVariants[v].camel != kProtocolOperationKindPrintedNames[protocol_operation_kind_index(kKindOfVariant[v])])
            return false;
    }
    return true;
}
static_assert(printed_names_agree(), "a variant's printed name is its operation kind's");

// Copies out just the wire names, so code elsewhere can use the list without seeing the variant
// table. Only views are copied. The characters they refer to have static storage, so the views
// stay valid after this function returns.
constexpr std::array<std::string_view, kProtocolRequestVariantCount> operation_names() {
    std::array<std::string_view, kProtocolRequestVariantCount> names{};
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) names[v] = kVariants[v].wire;
    return names;
}

}  // namespace

// Computed from constants, so it is filled before any dynamic initializer runs and start-up code
// in other files can already use it. Position v is the number that
// match_protocol_request_operation_name returns.
const std::array<std::string_view, kProtocolRequestVariantCount> kProtocolRequestOperationNames = operation_names();

// surface_id may be left out, as may projection_id in RefreshProjection, while the other three
// records insist on their field. Each record here belongs to a fields_variant entry, so a new
// entry of that form needs a table here too.
PLORIMETH_VARIANT_RECORD(P::InspectPanelState, optional("surface_id", &T::surface_id));
PLORIMETH_VARIANT_RECORD(P::GetCommandResult, required("command_id", &T::command_id));
PLORIMETH_VARIANT_RECORD(P::RefreshProjection, optional("projection_id", &T::projection_id));
// Polling and querying carry the same single field. Only the operation name tells the two requests
// apart, which is why they are separate types with separate tables.
PLORIMETH_VARIANT_RECORD(P::PollEvents, required("cursor", &T::cursor));
PLORIMETH_VARIANT_RECORD(P::QueryEvents, required("cursor", &T::cursor));

// Connects the variant table to the payload's codec, which the readers below go through. The codec
// thus works from the same list as the names and kinds above, and a renamed operation changes in
// one place.
PLORIMETH_UNION_TABLE(ProtocolRequestPayload, "", kVariants);

// Turns a wire name into its variant position by searching from the front: "debug" gives 6. The
// match is exact and case-sensitive, so the printed form "Debug" is not found. An unknown name
// comes back as a failed result rather than a special number, so the caller must check the result
// before using it as an index.
codec::Result<std::size_t> match_protocol_request_operation_name(std::string_view name) {
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) {
        const std::string_view candidate = kProtocolRequestOperationNames[v];
        // Comparing lengths first drops names of another length without looking at their
        // characters. It also shows that a prefix is no match: "procedure" has 9 characters and
        // "procedure_effect" has 16, so neither is taken for the other.
        if (candidate.size() == name.size() && candidate == name) return v;
    }
    // The error receives both the rejected name and the complete list of accepted ones, so an
    // operation added to the table appears there without further work.
    return codec::fail(codec::message::unknown_variant(name, kProtocolRequestOperationNames));
}

// A single array access, with no failure path. The payload must hold an alternative: a
// std::variant left valueless by an exception reports an index far outside this table.
ProtocolOperationKind operation_kind_of_request_payload(const ProtocolRequestPayload& request) {
    return kKindOfVariant[request.value.index()];
}

// For callers that already have a text reader. It is taken by reference, so the caller keeps it
// and finds it afterwards in the state this read left it in.
codec::Result<ProtocolRequestPayload> read_protocol_request_payload_from_json_text(codec::TextSource& reader) {
    return codec::Codec<ProtocolRequestPayload>::read(reader);
}

// For a request that arrives as one complete piece of text: the caller supplies the bytes and
// needs no reader of its own. The view does not own them, so they must stay alive for the whole
// call.
codec::Result<ProtocolRequestPayload> parse_protocol_request_body(std::string_view bytes) {
    return codec::read_json_text<ProtocolRequestPayload>(bytes);
}

// For a request that has already been parsed into an object. The object is taken by value: a
// caller that is done with it can move it in and avoid a copy, while one that passes a named
// object keeps its own.
codec::Result<ProtocolRequestPayload> read_protocol_request_payload_from_value(codec::JsonObject object) {
    // The source is built on this local, so it is declared first and outlives the source. After
    // the move, object must not be read again.
    codec::JsonValue value(std::move(object));
    codec::ValueSource source(value);
    // Uses the same codec as the text source reader above, so operation names and field rules are
    // defined once for both forms of input.
    return codec::Codec<ProtocolRequestPayload>::read(source);
}
