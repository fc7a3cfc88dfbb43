#include "protocol/replay/replay_enumerations.h"

#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(ProtocolObservationReplayTrackGenerationRole, "initial", "append", "supersede");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayTrackGenerationStatus, "healthy", "superseded",
                      "failed", "rejected", "aborted", "unavailable");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayTrackBandwidthClass, "modest", "high_bandwidth");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayTrackTransportPlacement, "shared_framed",
                      "separate_physical");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayPersistenceState, "temporary", "saved");
PLORIMETH_STORED_ENUM(ProtocolObservationReplaySubsystemHealth, "healthy", "degraded");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayPlorimethTileSidecarStatus, "healthy",
                      "segment_aware_canonical", "missing", "stale", "corrupt", "partial",
                      "unavailable");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayPlorimethTileSidecarPolicy, "read_existing",
                      "allow_bounded_build", "fail_if_missing");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayPlorimethViewTrackKind, "sample_waveform",
                      "event_markers", "behavior_timeline");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayPlorimethViewTrackStatus, "healthy", "empty",
                      "capped", "failed", "unavailable");
PLORIMETH_STORED_ENUM(ProtocolObservationReplayRepairOutcome, "repairable", "repaired", "no_op",
                      "partially_repaired", "not_repairable", "not_repairable_without_migration",
                      "failed");
PLORIMETH_STORED_ENUM(ProtocolRasterCursorCoverage, "in_segment", "before_first", "after_last",
                      "gap", "missing_dependency");
PLORIMETH_STORED_ENUM(ProtocolSampleFrameCursorCoverage, "in_segment", "gap", "before_first",
                      "after_last");
PLORIMETH_STORED_ENUM(ProtocolStreamArtifactSubstrateKind, "event_stream", "sample_stream");
PLORIMETH_STORED_ENUM(ProtocolStreamArtifactMaintenanceHealthCheckDepth, "none", "shallow", "deep");
PLORIMETH_STORED_ENUM(ProtocolStreamArtifactMaintenanceArtifactKind, "event_stream",
                      "sample_stream", "observation_artifact", "derived_json");
PLORIMETH_STORED_ENUM(ProtocolStreamArtifactMaintenanceActionKind, "cleanup_stale_temporary",
                      "retention_evict", "retry_pending_cleanup", "cascade_derived_cache",
                      "mark_unhealthy");
PLORIMETH_STORED_ENUM(ProtocolStreamArtifactMaintenanceActionStatus, "planned", "success",
                      "failure", "skipped");
PLORIMETH_STORED_ENUM(ProtocolSampleStreamVisualizationIntent, "none", "plorimeth");
PLORIMETH_STORED_ENUM(ProtocolSampleStreamStorageOverflowPolicy, "best_effort_live_first",
                      "strict_lossless");
PLORIMETH_STORED_ENUM(ProtocolSampleStreamRecordingLimitPolicy, "stop_at_limit", "rolling_window");
PLORIMETH_STORED_ENUM(ProtocolEventStreamSinkAdmissionStatus, "not_requested", "accepted",
                      "rejected", "pending");
PLORIMETH_STORED_ENUM(ProtocolEventStreamRecordingLimitPolicy, "stop_at_limit", "rolling_window");
PLORIMETH_STORED_ENUM(ProtocolObservationDiagnosticLogContentState, "complete", "empty",
                      "truncated");
PLORIMETH_STORED_ENUM(ProtocolObservationProblemPhase, "launch", "start", "recording", "stop");
PLORIMETH_STORED_ENUM(ProtocolObservationProblemActionId, "choose_data_source",
                      "open_connections", "open_adapter_log");
PLORIMETH_STORED_ENUM(ProtocolObservationProducerStreamKind, "samples", "events");
PLORIMETH_STORED_ENUM(ProtocolObservationProducerEventStreamStorageIntent, "none", "temporary");
PLORIMETH_STORED_ENUM(ProtocolObservationProducerEventStreamVisualizationIntent, "none",
                      "trace_timeline");
PLORIMETH_STORED_ENUM(ProtocolObservationProducerArtifactRetentionClass, "temporary",
                      "promote_on_complete", "raw_retained", "pinned");
PLORIMETH_STORED_ENUM(ProtocolObservationSampleCrossingSlope, "rising", "falling", "both");
PLORIMETH_STORED_ENUM(StageConnectionAdmissionSubstitutionKind, "text", "identifier");
PLORIMETH_STORED_ENUM(ProtocolPanelUserMessageLevel, "info", "warning", "error");
PLORIMETH_STORED_ENUM(ProtocolPanelConsoleReferenceKind, "html_document", "text_log",
                      "structured_evidence", "artifact");
PLORIMETH_STORED_ENUM(StageDiagnosticSeverity, "error", "warning", "note");
