#pragma once
// Records that the envelopes carry but whose declarations belong to the
// subsystems that own them.  Until a subsystem's records land, each is held
// here as a well-formed JSON value: a request body of that type reads as any
// JSON value (so the operation is judged exactly as it will be once the real
// reader is in place, provided the body is well formed), and an answer body
// is written as it is held.  Landing a record means changing its one line to
// name the real type.

#include "protocol/codec/value.h"
#include "protocol/control_plane/debug.h"
#include "protocol/control_plane/preparation.h"
#include "protocol/control_plane/procedure.h"
#include "protocol/control_plane/target_action.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/approval.h"
#include "protocol/observation/connection_authority_answer.h"
#include "protocol/replay/observation_model.h"
#include "protocol/replay/overlay_requests.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/plot_views.h"
#include "protocol/replay/presentation_host.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/replay_requests.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/replay/replay_tiles.h"
#include "protocol/replay/sample_frame_cursor.h"
#include "protocol/replay/scene_raster.h"
#include "protocol/replay/spectrum_xy.h"

// ---- Replay request bodies (the 13 replay read operations)
using ProtocolObservationReplayListRequestBody = ProtocolObservationReplayListRequest;
using ProtocolObservationReplayDescribeRequestBody = ProtocolObservationReplayDescribeRequest;
using ProtocolObservationReplayWindowRequestBody = ProtocolObservationReplayWindowRequest;
using ProtocolObservationReplayPlorimethTileRequestBody = ProtocolObservationReplayPlorimethTileRequest;
using ProtocolObservationReplayPlorimethViewRequestBody = ProtocolObservationReplayPlorimethViewRequest;
using ProtocolObservationReplayPlorimethEventOverlayRequestBody = ProtocolObservationReplayPlorimethEventOverlayRequest;
using ProtocolObservationReplayPlorimethViewTrackRequestBody = ProtocolObservationReplayPlorimethViewTrackRequest;
using ProtocolObservationReplayPlorimethSpectrumRequestBody = ProtocolObservationReplayPlorimethSpectrumRequest;
using ProtocolObservationReplayPlorimethXyRequestBody = ProtocolObservationReplayPlorimethXyRequest;
using ProtocolReadObservationReplayRasterPrefixBody = ProtocolReadObservationReplayRasterPrefix;
using ProtocolReadObservationReplaySceneFrameBody = ProtocolReadObservationReplaySceneFrame;
using ProtocolReadObservationModelBody = ProtocolReadObservationModel;
using ProtocolReadObservationReplaySampleFrameAtCursorBody = ProtocolReadObservationReplaySampleFrameAtCursor;

// ---- Other request bodies
using ProtocolReportPreparationBody = ProtocolReportPreparation;
using ProtocolPublishPresentationHostBody = codec::JsonValue;
using ProtocolReadAppliedPresentationBody = codec::JsonValue;
using ProtocolSubmitPresentationActionBody = codec::JsonValue;
using ProtocolGetPresentationResultBody = codec::JsonValue;
using ProtocolReportPresentationResultBody = codec::JsonValue;
using ProtocolDebugRequestBody = ProtocolDebugRequest;
using ProtocolProcedureRequestBody = ProtocolProcedureRequest;
using ProtocolProcedureEffectBody = ProtocolProcedureEffect;
using ProtocolTargetActionRequestBody = ProtocolTargetActionRequest;
using ProtocolInteractionAnswerBody = codec::JsonValue;
using ProtocolPresentationCatalogInspectRequestBody = codec::JsonValue;
using ProtocolIssuePanelControlDelegationBody = codec::JsonValue;
using ProtocolRequestPanelControlApprovalBody = codec::JsonValue;
using ProtocolObservationApprovalTargetBody = ProtocolObservationApprovalTarget;
using ProtocolCancelPanelControlApprovalRequestBody = codec::JsonValue;
using ProtocolIssuePanelControlApprovalBody = codec::JsonValue;
using ProtocolPanelControlEventBody = codec::JsonValue;
using ProtocolPanelSettingsEditBody = codec::JsonValue;
using ProtocolPanelStageAdapterSelectionBody = codec::JsonValue;
using ProtocolPanelStreamOpenBody = codec::JsonValue;
using ProtocolPanelStreamSequenceAckBody = codec::JsonValue;
using ProtocolEventStreamInspectRequestBody = codec::JsonValue;
using ProtocolEventStreamDumpRequestBody = codec::JsonValue;
using ProtocolEventStreamArtifactInspectRequestBody = codec::JsonValue;
using ProtocolEventStreamArtifactDumpRequestBody = codec::JsonValue;
using ProtocolStreamArtifactMaintenanceRequestBody = codec::JsonValue;
using ProtocolSampleStreamInspectRequestBody = codec::JsonValue;
using ProtocolSampleStreamDumpRequestBody = codec::JsonValue;
using ProtocolSampleStreamArtifactInspectRequestBody = codec::JsonValue;
using ProtocolSampleStreamArtifactDumpRequestBody = codec::JsonValue;
using ProtocolStartObservationProducerIngestionBody = codec::JsonValue;
using ProtocolSubmitObservationProducerDescriptorBody = codec::JsonValue;
using ProtocolCommitObservationProducerTriggerBody = codec::JsonValue;
using ProtocolInspectObservationProducerIngestionStatusBody = codec::JsonValue;
using ProtocolFinishObservationProducerIngestionBody = codec::JsonValue;
using ProtocolAbortObservationProducerIngestionBody = codec::JsonValue;
using ProtocolPublishObservationProducerStreamArtifactBody = codec::JsonValue;
using ProtocolAppendObservationReplayBody = codec::JsonValue;
using ProtocolObservationReplayRepairRequestBody = codec::JsonValue;
using ProtocolObservationReplayViewingBody = codec::JsonValue;
using ProtocolArchivedObservationReplayListRequestBody = codec::JsonValue;
using ProtocolUpdateObservationReplayMetadataBody = codec::JsonValue;
using ProtocolArchiveObservationReplayBody = codec::JsonValue;
using ProtocolExportObservationRecordingBody = codec::JsonValue;
using ProtocolImportObservationRecordingBody = codec::JsonValue;
using ProtocolRestoreObservationReplayBody = codec::JsonValue;
using ProtocolDeleteArchivedObservationReplayPermanentlyBody = codec::JsonValue;
using ProtocolObservationLiveViewRequestBody = codec::JsonValue;
using ProtocolReadObservationLivePlorimethDeltasBody = codec::JsonValue;
using ProtocolOpenObservationLivePlorimethDeltaStreamBody = codec::JsonValue;
using ProtocolAckObservationLivePlorimethDeltaStreamBody = codec::JsonValue;
using ProtocolReadObservationLiveSampleCrossingsBody = codec::JsonValue;
using ProtocolReadObservationLiveRasterPacketsBody = codec::JsonValue;
using ProtocolReadObservationLiveSceneFrameBody = codec::JsonValue;
using ProtocolConnectObservationLiveSessionBody = codec::JsonValue;
using ProtocolReadObservationTerminalBody = codec::JsonValue;
using ProtocolReadObservationApprovalStatusBody = codec::JsonValue;
using ProtocolSubmitObservationTerminalInputBody = codec::JsonValue;
using ProtocolDisconnectObservationLiveSessionBody = codec::JsonValue;
using ProtocolStartObservationLiveCaptureBody = codec::JsonValue;
using ProtocolStopObservationLiveCaptureBody = codec::JsonValue;
using ProtocolSaveObservationLiveCaptureBody = codec::JsonValue;
using ProtocolSetProjectCatalogEntryArchivedBody = codec::JsonValue;
using ProtocolApplyObservationAdapterSelectionBody = codec::JsonValue;
using ProtocolRevokeObservationHardwareAccessBody = codec::JsonValue;
using ProtocolUpdateObservationAdapterHardwarePolicyBody = codec::JsonValue;
using ProtocolInvokeObservationAdapterActionBody = codec::JsonValue;
using ProtocolConnectionDiscoveryRefreshRequestBody = codec::JsonValue;
using ProtocolReadConnectionAuthoritySnapshotBody = codec::JsonValue;
using ProtocolExecuteConnectionAuthorityAssignmentControlBody = codec::JsonValue;
using ProtocolUpdateDeviceBindingStateBody = codec::JsonValue;
using ProtocolClearDeviceBindingStateBody = codec::JsonValue;
using ProtocolCreateDeviceBindingBody = codec::JsonValue;
using ProtocolOpenResidentSessionBody = codec::JsonValue;
using ProtocolResidentSessionHeartbeatRequestBody = codec::JsonValue;
using ProtocolControlSubmissionRequestBody = codec::JsonValue;
using ProtocolRunAbortRequestBody = codec::JsonValue;
using ProtocolCloseResidentSessionBody = codec::JsonValue;
using ProtocolShutdownResidentSessionBody = codec::JsonValue;

// ---- Replay answer bodies (the answers the viewer produces)
using ProtocolObservationReplayListBody = ProtocolObservationReplayList;
using ProtocolObservationReplayDescriptionBody = ProtocolObservationReplayDescription;
using ProtocolObservationReplayWindowBody = ProtocolObservationReplayWindow;
using ProtocolObservationReplayPlorimethTilesBody = ProtocolObservationReplayPlorimethTiles;
using ProtocolObservationReplayPlorimethViewBody = ProtocolObservationReplayPlorimethView;
using ProtocolObservationReplayPlorimethEventOverlayBody = ProtocolObservationReplayPlorimethEventOverlay;
using ProtocolObservationReplayPlorimethViewTracksBody = ProtocolObservationReplayPlorimethViewTracks;
using ProtocolObservationReplayPlorimethSpectrumBody = ProtocolObservationReplayPlorimethSpectrum;
using ProtocolObservationReplayPlorimethXyBody = ProtocolObservationReplayPlorimethXy;
using ProtocolObservationModelAnswerBody = ProtocolObservationModelResult;
using ProtocolObservationReplaySampleFrameAtCursorBody = ProtocolObservationReplaySampleFrameAtCursor;
using ProtocolObservationReplayRasterPrefixBody = ProtocolObservationReplayRasterPrefix;
using ProtocolObservationReplaySceneFrameBody = ProtocolObservationReplaySceneFrame;

// ---- Other answer bodies
using ProtocolPreparationReportBody = codec::JsonValue;
using ProtocolPresentationHostBody = codec::JsonValue;
using ProtocolPresentationResultBody = codec::JsonValue;
using ProtocolDebugAnswerBody = codec::JsonValue;
using ProtocolProcedureAnswerBody = codec::JsonValue;
using ProtocolTargetActionStatusBody = codec::JsonValue;
using ProtocolCommandResultAnswerBody = codec::JsonValue;
using ProtocolPresentationCatalogBody = codec::JsonValue;
using ProtocolPanelStateBody = codec::JsonValue;
using ProtocolPanelStageAdapterSelectionAppliedBody = codec::JsonValue;
using ProtocolPanelControlDelegationBody = codec::JsonValue;
using ProtocolPanelControlApprovalRequestBody = codec::JsonValue;
using ProtocolPanelControlApprovalBody = codec::JsonValue;
using ProtocolPanelStreamOpenedBody = codec::JsonValue;
using ProtocolPanelStreamSequenceAckedBody = codec::JsonValue;
using ProtocolProjectionAnswerBody = codec::JsonValue;
using ProtocolEventRecordBody = codec::JsonValue;
using ProtocolEventStreamDescriptorBody = codec::JsonValue;
using ProtocolEventStreamSessionSummaryBody = codec::JsonValue;
using ProtocolEventStreamChunkMetadataBody = codec::JsonValue;
using ProtocolEventStreamDumpBody = codec::JsonValue;
using ProtocolStreamArtifactMaintenanceBody = codec::JsonValue;
using ProtocolSampleStreamDescriptorBody = codec::JsonValue;
using ProtocolSampleStreamSessionSummaryBody = codec::JsonValue;
using ProtocolSampleStreamFrameMetadataBody = codec::JsonValue;
using ProtocolSampleStreamDumpBody = codec::JsonValue;
using ProtocolObservationProducerIngestionStatusBody = codec::JsonValue;
using ProtocolObservationProducerIngestionFinishedBody = codec::JsonValue;
using ProtocolObservationProducerStreamArtifactPublishedBody = codec::JsonValue;
using ProtocolObservationReplayAppendCommittedBody = codec::JsonValue;
using ProtocolObservationRecordingTransferBody = codec::JsonValue;
using ProtocolObservationReplayRepairBody = codec::JsonValue;
using ProtocolObservationReplayViewingAnswerBody = codec::JsonValue;
using ProtocolObservationLiveProjectionBody = codec::JsonValue;
using ProtocolObservationLivePlorimethDeltaBatchBody = codec::JsonValue;
using ProtocolObservationLivePlorimethDeltaStreamOpenedBody = codec::JsonValue;
using ProtocolObservationLivePlorimethDeltaStreamAckedBody = codec::JsonValue;
using ProtocolObservationLiveSampleCrossingsBody = codec::JsonValue;
using ProtocolObservationLiveRasterPacketsBody = codec::JsonValue;
using ProtocolObservationLiveSceneFrameBody = codec::JsonValue;
using ProtocolProjectCatalogArchiveBody = codec::JsonValue;
using ProtocolObservationAdapterCatalogProjectionBody = codec::JsonValue;
using ProtocolObservationAdapterSelectionAppliedBody = codec::JsonValue;
using ProtocolObservationAdapterHardwarePolicyBody = codec::JsonValue;
using ProtocolObservationAdapterActionInvocationBody = ProtocolObservationAdapterActionInvocation;
using ProtocolObservationTerminalProjectionBody = codec::JsonValue;
using ProtocolObservationApprovalStatusBody = ProtocolObservationApprovalStatus;
using ProtocolObservationTerminalInputOutcomeBody = codec::JsonValue;
using ProtocolConnectionDiscoveryRefreshBody = codec::JsonValue;
using ProtocolConnectionAuthoritySnapshotAnswerBody = ProtocolConnectionAuthoritySnapshotAnswer;
using ProtocolConnectionAuthorityAssignmentControlAnswerBody = codec::JsonValue;
using ProtocolDeviceBindingProjectionBody = codec::JsonValue;
using ProtocolDeviceBindingCreatedBody = codec::JsonValue;

// ---- Records carried inside the resident-session answers and the failure answer
using ProtocolControlAuthorityStateBody = codec::JsonValue;
using ProtocolPanelControlBody = codec::JsonValue;
using ProtocolPanelSettingsFieldDestinationBody = codec::JsonValue;
using ProtocolPanelStageAdapterSelectionDestinationBody = codec::JsonValue;
using ProtocolPanelFencedAuthorityOperationDestinationBody = codec::JsonValue;
using ProtocolLinkRoleCompositionFailureBody = LinkRoleCompositionFailure;
using ConnectionAuthorityAssignmentControlResultBody = ConnectionAuthorityAssignmentControlResult;
using ProtocolPresentationPayloadBody = ProtocolPresentationPayload;
using ProtocolObservationProblemBody = codec::JsonValue;
using DeviceBindingDiagnosticBody = codec::JsonValue;
