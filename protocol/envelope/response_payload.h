#pragma once
// The response envelope: every answer is one value of it.  A kind with a
// body is a one-member object keyed by the kind's wire name; the one kind
// without a body, `session_closed`, is the bare JSON string.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/pending_bodies.h"
#include "protocol/envelope/resident_answers.h"

inline constexpr std::size_t kProtocolResponseKindCount = 77;

struct ProtocolResponsePayload {
    struct SessionClosed {};

    // Alternative i is answer kind i.  Large bodies are held through an
    // owning pointer; that makes no difference on the wire.
    using Value = std::variant<
        ProtocolPreparationReportBody, ProtocolPresentationHostBody, ProtocolPresentationResultBody,
        ProtocolDebugAnswerBody, ProtocolProcedureAnswerBody, ProtocolTargetActionStatusBody,
        ProtocolCommandResultAnswerBody, ProtocolResidentAccessCatalog, ProtocolPresentationCatalogBody,
        std::unique_ptr<ProtocolPanelStateBody>,
        std::unique_ptr<ProtocolPanelStageAdapterSelectionAppliedBody>, ProtocolPanelControlDelegationBody,
        ProtocolPanelControlApprovalRequestBody, ProtocolPanelControlApprovalBody,
        std::unique_ptr<ProtocolPanelStreamOpenedBody>, ProtocolPanelStreamSequenceAckedBody,
        ProtocolProjectionAnswerBody, std::vector<ProtocolEventRecordBody>, ProtocolEventBatch,
        ProtocolRuntimeHealth, ProtocolEventStreamDescriptorBody, ProtocolEventStreamSessionSummaryBody,
        std::vector<ProtocolEventStreamChunkMetadataBody>, ProtocolEventStreamDumpBody,
        ProtocolStreamArtifactMaintenanceBody, ProtocolSampleStreamDescriptorBody,
        ProtocolSampleStreamSessionSummaryBody, std::vector<ProtocolSampleStreamFrameMetadataBody>,
        ProtocolSampleStreamDumpBody, ProtocolObservationProducerIngestionStatusBody,
        ProtocolObservationProducerIngestionFinishedBody,
        ProtocolObservationProducerStreamArtifactPublishedBody, ProtocolObservationReplayAppendCommittedBody,
        std::unique_ptr<ProtocolObservationReplayListBody>, ProtocolObservationRecordingTransferBody,
        ProtocolObservationReplayRepairBody, std::unique_ptr<ProtocolObservationReplayDescriptionBody>,
        ProtocolObservationReplayViewingAnswerBody, std::unique_ptr<ProtocolObservationReplayWindowBody>,
        ProtocolObservationReplayPlorimethTilesBody, ProtocolObservationReplayPlorimethViewBody,
        ProtocolObservationReplayPlorimethEventOverlayBody, ProtocolObservationReplayPlorimethViewTracksBody,
        ProtocolObservationReplayPlorimethSpectrumBody, ProtocolObservationReplayPlorimethXyBody,
        std::unique_ptr<ProtocolObservationLiveProjectionBody>,
        std::unique_ptr<ProtocolObservationLivePlorimethDeltaBatchBody>,
        ProtocolObservationLivePlorimethDeltaStreamOpenedBody,
        ProtocolObservationLivePlorimethDeltaStreamAckedBody,
        std::unique_ptr<ProtocolObservationModelAnswerBody>,
        std::unique_ptr<ProtocolObservationReplaySampleFrameAtCursorBody>,
        ProtocolObservationLiveSampleCrossingsBody, ProtocolObservationLiveRasterPacketsBody,
        ProtocolObservationLiveSceneFrameBody, ProtocolObservationReplayRasterPrefixBody,
        ProtocolObservationReplaySceneFrameBody, ProtocolProjectCatalogArchiveBody,
        ProtocolObservationAdapterCatalogProjectionBody, ProtocolObservationAdapterSelectionAppliedBody,
        ProtocolObservationAdapterHardwarePolicyBody, ProtocolObservationAdapterActionInvocationBody,
        std::unique_ptr<ProtocolObservationTerminalProjectionBody>, ProtocolObservationApprovalStatusBody,
        ProtocolObservationTerminalInputOutcomeBody, ProtocolConnectionDiscoveryRefreshBody,
        std::unique_ptr<ProtocolConnectionAuthoritySnapshotAnswerBody>,
        std::unique_ptr<ProtocolConnectionAuthorityAssignmentControlAnswerBody>,
        ProtocolDeviceBindingProjectionBody, ProtocolDeviceBindingCreatedBody, SessionClosed,
        ProtocolResidentSessionOpened, ProtocolResidentSessionHeartbeat, ProtocolControlSubmission,
        ProtocolRunAbortState, ProtocolResidentSessionClosed, ProtocolResidentSessionClosed, ProtocolFailure>;
    Value value;
    PLORIMETH_CODEC_TYPE(ProtocolResponsePayload);
};

extern const std::array<std::string_view, kProtocolResponseKindCount> kProtocolResponseKindNames;

std::string_view protocol_response_payload_kind_name(const ProtocolResponsePayload& answer);

ProtocolResponsePayload protocol_failure_response(ProtocolFailure failure);

// Appends the answer as compact JSON text.  On failure nothing is appended,
// so no caller can send a half-written answer.
codec::Result<void> write_protocol_response_payload(const ProtocolResponsePayload& answer, std::string& out);
// The answer as a value tree (object members in ascending key order).
codec::Result<codec::JsonValue> serialize_protocol_response_payload_to_value(
    const ProtocolResponsePayload& answer);
