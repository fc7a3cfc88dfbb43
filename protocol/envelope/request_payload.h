#pragma once
// The request envelope: one operation name and that operation's request
// body, as a bare name (operations without a body) or a one-key object.
// Variant and operation kind are matched by name: the variants follow the
// operation kinds with `observation_producer_data_frame` left out, since no
// request carries it.

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/fieldless_requests.h"
#include "protocol/common/operation_kind.h"
#include "protocol/envelope/pending_bodies.h"
#include "protocol/envelope/resident_answers.h"
#include "protocol/common/validated_text.h"

inline constexpr std::size_t kProtocolRequestVariantCount = 115;

struct ProtocolRequestPayload {
    struct InspectResidentAccessCatalog {
        friend bool operator==(const InspectResidentAccessCatalog&, const InspectResidentAccessCatalog&) = default;
    };
    struct InspectRuntimeHealth {
        friend bool operator==(const InspectRuntimeHealth&, const InspectRuntimeHealth&) = default;
    };
    struct CloseSession {
        friend bool operator==(const CloseSession&, const CloseSession&) = default;
    };
    // The inline-field variants, whose one field belongs to the envelope.
    struct InspectPanelState {
        std::optional<Identifier> surface_id;
        friend bool operator==(const InspectPanelState&, const InspectPanelState&) = default;
    };
    struct GetCommandResult {
        Identifier command_id;
        friend bool operator==(const GetCommandResult&, const GetCommandResult&) = default;
    };
    struct RefreshProjection {
        std::optional<Identifier> projection_id;
        friend bool operator==(const RefreshProjection&, const RefreshProjection&) = default;
    };
    struct PollEvents {
        ProtocolEventCursor cursor;
        friend bool operator==(const PollEvents&, const PollEvents&) = default;
    };
    struct QueryEvents {
        ProtocolEventCursor cursor;
        friend bool operator==(const QueryEvents&, const QueryEvents&) = default;
    };

    // Alternative i is request variant i, in operation-name order.
    using Value = std::variant<
        ProtocolReportPreparationBody, ProtocolPublishPresentationHostBody, ProtocolReadAppliedPresentationBody,
        ProtocolSubmitPresentationActionBody, ProtocolGetPresentationResultBody, ProtocolReportPresentationResultBody,
        ProtocolDebugRequestBody, ProtocolProcedureRequestBody, ProtocolProcedureEffectBody,
        ProtocolTargetActionRequestBody, ProtocolCommand, ProtocolInteractionAnswerBody, InspectResidentAccessCatalog,
        ProtocolPresentationCatalogInspectRequestBody, InspectPanelState, ProtocolIssuePanelControlDelegationBody,
        ProtocolRequestPanelControlApprovalBody, ProtocolObservationApprovalTargetBody,
        ProtocolCancelPanelControlApprovalRequestBody, ProtocolIssuePanelControlApprovalBody,
        ProtocolPanelControlEventBody, ProtocolPanelSettingsEditBody, ProtocolPanelStageAdapterSelectionBody,
        ProtocolPanelStreamOpenBody, ProtocolPanelStreamSequenceAckBody, GetCommandResult, RefreshProjection,
        PollEvents, QueryEvents, InspectRuntimeHealth, ProtocolEventStreamInspectRequestBody,
        ProtocolEventStreamInspectRequestBody, ProtocolEventStreamInspectRequestBody,
        ProtocolEventStreamDumpRequestBody, ProtocolEventStreamArtifactInspectRequestBody,
        ProtocolEventStreamArtifactInspectRequestBody, ProtocolEventStreamArtifactDumpRequestBody,
        ProtocolStreamArtifactMaintenanceRequestBody, ProtocolStreamArtifactMaintenanceRequestBody,
        ProtocolSampleStreamInspectRequestBody, ProtocolSampleStreamInspectRequestBody,
        ProtocolSampleStreamInspectRequestBody, ProtocolSampleStreamDumpRequestBody,
        ProtocolSampleStreamArtifactInspectRequestBody, ProtocolSampleStreamArtifactInspectRequestBody,
        ProtocolSampleStreamArtifactDumpRequestBody, ProtocolStartObservationProducerIngestionBody,
        ProtocolSubmitObservationProducerDescriptorBody, ProtocolCommitObservationProducerTriggerBody,
        ProtocolInspectObservationProducerIngestionStatusBody, ProtocolFinishObservationProducerIngestionBody,
        ProtocolAbortObservationProducerIngestionBody, ProtocolPublishObservationProducerStreamArtifactBody,
        ProtocolAppendObservationReplayBody, ProtocolObservationReplayListRequestBody,
        ProtocolObservationReplayRepairRequestBody, ProtocolObservationReplayRepairRequestBody,
        ProtocolObservationReplayDescribeRequestBody, ProtocolObservationReplayViewingBody,
        ProtocolObservationReplayWindowRequestBody, ProtocolObservationReplayPlorimethTileRequestBody,
        ProtocolObservationReplayPlorimethViewRequestBody, ProtocolObservationReplayPlorimethEventOverlayRequestBody,
        ProtocolObservationReplayPlorimethViewTrackRequestBody, ProtocolObservationReplayPlorimethSpectrumRequestBody,
        ProtocolObservationReplayPlorimethXyRequestBody, ProtocolArchivedObservationReplayListRequestBody,
        ProtocolUpdateObservationReplayMetadataBody, ProtocolArchiveObservationReplayBody,
        ProtocolExportObservationRecordingBody, ProtocolImportObservationRecordingBody,
        ProtocolRestoreObservationReplayBody, ProtocolDeleteArchivedObservationReplayPermanentlyBody,
        ProtocolObservationLiveViewRequestBody, ProtocolReadObservationLivePlorimethDeltasBody,
        ProtocolOpenObservationLivePlorimethDeltaStreamBody, ProtocolAckObservationLivePlorimethDeltaStreamBody,
        ProtocolReadObservationLiveSampleCrossingsBody, ProtocolReadObservationLiveRasterPacketsBody,
        ProtocolReadObservationLiveSceneFrameBody, ProtocolReadObservationReplayRasterPrefixBody,
        ProtocolReadObservationReplaySceneFrameBody, ProtocolReadObservationModelBody,
        ProtocolReadObservationReplaySampleFrameAtCursorBody, ProtocolConnectObservationLiveSessionBody,
        ProtocolReadObservationTerminalBody, ProtocolReadObservationApprovalStatusBody,
        ProtocolSubmitObservationTerminalInputBody, ProtocolDisconnectObservationLiveSessionBody,
        ProtocolStartObservationLiveCaptureBody, ProtocolStopObservationLiveCaptureBody,
        ProtocolSaveObservationLiveCaptureBody, ProtocolReadProjectCatalogArchive,
        ProtocolSetProjectCatalogEntryArchivedBody, ProtocolProjectObservationAdapterCatalogRequest,
        ProtocolApplyObservationAdapterSelectionBody, ProtocolRevokeObservationHardwareAccessBody,
        ProtocolInspectObservationAdapterHardwarePolicy, ProtocolUpdateObservationAdapterHardwarePolicyBody,
        ProtocolInvokeObservationAdapterActionBody, ProtocolConnectionDiscoveryRefreshRequestBody,
        ProtocolConnectionDiscoveryRefreshRequestBody, ProtocolReadConnectionAuthoritySnapshotBody,
        ProtocolExecuteConnectionAuthorityAssignmentControlBody, ProtocolReadDeviceBindingProjection,
        ProtocolUpdateDeviceBindingStateBody, ProtocolClearDeviceBindingStateBody, ProtocolCreateDeviceBindingBody,
        CloseSession, ProtocolOpenResidentSessionBody, ProtocolResidentSessionHeartbeatRequestBody,
        ProtocolControlSubmissionRequestBody, ProtocolRunAbortRequestBody, ProtocolCloseResidentSessionBody,
        ProtocolShutdownResidentSessionBody>;
    Value value;

    // Defined in the envelope's own files: with 115 alternatives, copying,
    // moving, destroying and comparing are too much code to compile in every
    // file that hands a request on, or even all together in one.
    ProtocolRequestPayload();
    ProtocolRequestPayload(const ProtocolRequestPayload&);
    ProtocolRequestPayload(ProtocolRequestPayload&&) noexcept;
    ProtocolRequestPayload& operator=(const ProtocolRequestPayload&);
    ProtocolRequestPayload& operator=(ProtocolRequestPayload&&) noexcept;
    ~ProtocolRequestPayload();

    friend bool operator==(const ProtocolRequestPayload&, const ProtocolRequestPayload&);
    PLORIMETH_CODEC_TYPE(ProtocolRequestPayload);
};

// The 115 operation names a request can carry, in variant order.
extern const std::array<std::string_view, kProtocolRequestVariantCount> kProtocolRequestOperationNames;

// The variant number of an operation name, compared byte for byte, or the
// unrecognised-name error listing all 115 names.
codec::Result<std::size_t> match_protocol_request_operation_name(std::string_view name);

// The kind whose wire name is the request's operation name.
ProtocolOperationKind operation_kind_of_request_payload(const ProtocolRequestPayload& request);

// One envelope, in either JSON form, leaving the reader just after it.
codec::Result<ProtocolRequestPayload> read_protocol_request_payload_from_json_text(codec::TextSource& reader);
// One envelope followed only by JSON white space.
codec::Result<ProtocolRequestPayload> parse_protocol_request_body(std::string_view bytes);
// The one-key object form, taken apart rather than copied.
codec::Result<ProtocolRequestPayload> read_protocol_request_payload_from_value(codec::JsonObject object);
