#pragma once
// The response envelope: every answer is one value of it.  A kind with a
// body is a one-member object keyed by the kind's wire name; the one kind
// without a body, `session_closed`, is the bare JSON string.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/pending_bodies.h"
#include "protocol/envelope/resident_answers.h"

inline constexpr std::size_t kProtocolResponseKindCount = 77;

// The answer kinds in alternative order: `ProtocolResponsePayload::Value`
// holds kind k as its alternative k, named as the kind's wire name.
enum class ProtocolResponseKind : std::size_t {
    preparation_report,
    presentation_host,
    presentation_result,
    debug,
    procedure,
    target_action_status,
    command_result,
    resident_access_catalog,
    presentation_catalog,
    panel_state,
    panel_stage_adapter_selection_applied,
    panel_control_delegation,
    panel_control_approval_request,
    panel_control_approval,
    panel_stream_opened,
    panel_stream_sequence_acked,
    projection,
    events,
    event_batch,
    runtime_health,
    event_stream_descriptor,
    event_stream_session_summary,
    event_stream_chunk_metadata,
    event_stream_dump,
    stream_artifact_maintenance,
    sample_stream_descriptor,
    sample_stream_session_summary,
    sample_stream_frame_metadata,
    sample_stream_dump,
    observation_producer_ingestion_status,
    observation_producer_ingestion_finished,
    observation_producer_stream_artifact_published,
    observation_replay_append_committed,
    observation_replay_list,
    observation_recording_transfer,
    observation_replay_repair,
    observation_replay_description,
    observation_replay_viewing,
    observation_replay_window,
    observation_replay_plorimeth_tiles,
    observation_replay_plorimeth_view,
    observation_replay_plorimeth_event_overlay,
    observation_replay_plorimeth_view_tracks,
    observation_replay_plorimeth_spectrum,
    observation_replay_plorimeth_xy,
    observation_live_projection,
    observation_live_plorimeth_delta_batch,
    observation_live_plorimeth_delta_stream_opened,
    observation_live_plorimeth_delta_stream_acked,
    observation_model,
    observation_replay_sample_frame_at_cursor,
    observation_live_sample_crossings,
    observation_live_raster_packets,
    observation_live_scene_frame,
    observation_replay_raster_prefix,
    observation_replay_scene_frame,
    project_catalog_archive,
    observation_adapter_catalog_projection,
    observation_adapter_selection_applied,
    observation_adapter_hardware_policy,
    observation_adapter_action_invocation,
    observation_terminal_projection,
    observation_approval_status,
    observation_terminal_input_outcome,
    connection_discovery_refresh,
    connection_authority_snapshot,
    connection_authority_assignment_control,
    device_binding_projection,
    device_binding_created,
    session_closed,
    resident_session_opened,
    resident_session_heartbeat,
    control_submission,
    run_abort,
    resident_session_closed,
    resident_session_shutdown,
    failure
};
static_assert(static_cast<std::size_t>(ProtocolResponseKind::failure) + 1 == kProtocolResponseKindCount);

struct ProtocolResponsePayload {
    struct SessionClosed {};

    // Alternative i is answer kind i.  Large bodies are held through an
    // owning pointer; that makes no difference on the wire.
    using Value = std::variant<
        ProtocolPreparationReportBody, ProtocolPresentationHostBody, ProtocolPresentationResultBody,
        ProtocolDebugAnswerBody, ProtocolProcedureAnswerBody, ProtocolTargetActionStatusBody,
        ProtocolCommandResultAnswerBody, ProtocolResidentAccessCatalog, ProtocolPresentationCatalogBody,
        std::unique_ptr<ProtocolPanelStateBody>, std::unique_ptr<ProtocolPanelStageAdapterSelectionAppliedBody>,
        ProtocolPanelControlDelegationBody, ProtocolPanelControlApprovalRequestBody, ProtocolPanelControlApprovalBody,
        std::unique_ptr<ProtocolPanelStreamOpenedBody>, ProtocolPanelStreamSequenceAckedBody,
        ProtocolProjectionAnswerBody, std::vector<ProtocolEventRecordBody>, ProtocolEventBatch, ProtocolRuntimeHealth,
        ProtocolEventStreamDescriptorBody, ProtocolEventStreamSessionSummaryBody,
        std::vector<ProtocolEventStreamChunkMetadataBody>, ProtocolEventStreamDumpBody,
        ProtocolStreamArtifactMaintenanceBody, ProtocolSampleStreamDescriptorBody,
        ProtocolSampleStreamSessionSummaryBody, std::vector<ProtocolSampleStreamFrameMetadataBody>,
        ProtocolSampleStreamDumpBody, ProtocolObservationProducerIngestionStatusBody,
        ProtocolObservationProducerIngestionFinishedBody, ProtocolObservationProducerStreamArtifactPublishedBody,
        ProtocolObservationReplayAppendCommittedBody, std::unique_ptr<ProtocolObservationReplayListBody>,
        ProtocolObservationRecordingTransferBody, ProtocolObservationReplayRepairBody,
        std::unique_ptr<ProtocolObservationReplayDescriptionBody>, ProtocolObservationReplayViewingAnswerBody,
        std::unique_ptr<ProtocolObservationReplayWindowBody>, ProtocolObservationReplayPlorimethTilesBody,
        ProtocolObservationReplayPlorimethViewBody, ProtocolObservationReplayPlorimethEventOverlayBody,
        ProtocolObservationReplayPlorimethViewTracksBody, ProtocolObservationReplayPlorimethSpectrumBody,
        ProtocolObservationReplayPlorimethXyBody, std::unique_ptr<ProtocolObservationLiveProjectionBody>,
        std::unique_ptr<ProtocolObservationLivePlorimethDeltaBatchBody>,
        ProtocolObservationLivePlorimethDeltaStreamOpenedBody, ProtocolObservationLivePlorimethDeltaStreamAckedBody,
        std::unique_ptr<ProtocolObservationModelAnswerBody>,
        std::unique_ptr<ProtocolObservationReplaySampleFrameAtCursorBody>, ProtocolObservationLiveSampleCrossingsBody,
        ProtocolObservationLiveRasterPacketsBody, ProtocolObservationLiveSceneFrameBody,
        ProtocolObservationReplayRasterPrefixBody, ProtocolObservationReplaySceneFrameBody,
        ProtocolProjectCatalogArchiveBody, ProtocolObservationAdapterCatalogProjectionBody,
        ProtocolObservationAdapterSelectionAppliedBody, ProtocolObservationAdapterHardwarePolicyBody,
        ProtocolObservationAdapterActionInvocationBody, std::unique_ptr<ProtocolObservationTerminalProjectionBody>,
        ProtocolObservationApprovalStatusBody, ProtocolObservationTerminalInputOutcomeBody,
        ProtocolConnectionDiscoveryRefreshBody, std::unique_ptr<ProtocolConnectionAuthoritySnapshotAnswerBody>,
        std::unique_ptr<ProtocolConnectionAuthorityAssignmentControlAnswerBody>, ProtocolDeviceBindingProjectionBody,
        ProtocolDeviceBindingCreatedBody, SessionClosed, ProtocolResidentSessionOpened,
        ProtocolResidentSessionHeartbeat, ProtocolControlSubmission, ProtocolRunAbortState,
        ProtocolResidentSessionClosed, ProtocolResidentSessionClosed, ProtocolFailure>;
    Value value;

    // Destroying or moving 77 alternatives is a lot of code; it is compiled
    // once, in a file of its own (response_payload_lifetime.cpp), and not in
    // every file that passes an answer on.
    ProtocolResponsePayload();
    // Builds alternative I in place: unlike assigning or emplacing, this never
    // destroys a previous alternative, so it compiles only the one.
    template <std::size_t I, class... Args>
    explicit ProtocolResponsePayload(std::in_place_index_t<I> kind, Args&&... args)
        : value(kind, std::forward<Args>(args)...) {}
    ProtocolResponsePayload(ProtocolResponsePayload&&) noexcept;
    ProtocolResponsePayload& operator=(ProtocolResponsePayload&&) noexcept;
    ~ProtocolResponsePayload();
    PLORIMETH_CODEC_TYPE(ProtocolResponsePayload);
};

extern const std::array<std::string_view, kProtocolResponseKindCount> kProtocolResponseKindNames;

std::string_view protocol_response_payload_kind_name(const ProtocolResponsePayload& answer);

ProtocolResponsePayload protocol_failure_response(ProtocolFailure failure);

// Appends the answer as compact JSON text.  On failure nothing is appended,
// so no caller can send a half-written answer.
codec::Result<void> write_protocol_response_payload(const ProtocolResponsePayload& answer, std::string& out);
// The answer as a value tree (object members in ascending key order).
codec::Result<codec::JsonValue> serialize_protocol_response_payload_to_value(const ProtocolResponsePayload& answer);
