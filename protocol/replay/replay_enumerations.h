#pragma once
// Unit enumerations of the replay answers and requests.  Each is written as
// its wire name; those that requests carry are read from the name or from a
// one-key object holding null.  Declaration order is wire order.

#include <cstdint>

#include "protocol/codec/codec.h"

// Replay tracks and their generations.
enum class ProtocolObservationReplayTrackGenerationRole : std::uint8_t { initial, append, supersede };
enum class ProtocolObservationReplayTrackGenerationStatus : std::uint8_t {
    healthy, superseded, failed, rejected, aborted, unavailable
};
enum class ProtocolObservationReplayTrackBandwidthClass : std::uint8_t { modest, high_bandwidth };
enum class ProtocolObservationReplayTrackTransportPlacement : std::uint8_t {
    shared_framed, separate_physical
};
enum class ProtocolObservationReplayPersistenceState : std::uint8_t { temporary, saved };
enum class ProtocolObservationReplaySubsystemHealth : std::uint8_t { healthy, degraded };

// Tiles.
enum class ProtocolObservationReplayPlorimethTileSidecarStatus : std::uint8_t {
    healthy, segment_aware_canonical, missing, stale, corrupt, partial, unavailable
};
enum class ProtocolObservationReplayPlorimethTileSidecarPolicy : std::uint8_t {
    read_existing, allow_bounded_build, fail_if_missing
};

// View tracks.
enum class ProtocolObservationReplayPlorimethViewTrackKind : std::uint8_t {
    sample_waveform, event_markers, behavior_timeline
};
enum class ProtocolObservationReplayPlorimethViewTrackStatus : std::uint8_t {
    healthy, empty, capped, failed, unavailable
};

// Repair.
enum class ProtocolObservationReplayRepairOutcome : std::uint8_t {
    repairable, repaired, no_op, partially_repaired, not_repairable,
    not_repairable_without_migration, failed
};

// Where a cursor lies relative to recorded data.  The two differ on purpose:
// a raster cursor can wait for a missing key packet, and "gap" stands in
// another place.
enum class ProtocolRasterCursorCoverage : std::uint8_t {
    in_segment, before_first, after_last, gap, missing_dependency
};
enum class ProtocolSampleFrameCursorCoverage : std::uint8_t { in_segment, gap, before_first, after_last };

// Stream artifacts and their maintenance.
enum class ProtocolStreamArtifactSubstrateKind : std::uint8_t { event_stream, sample_stream };
enum class ProtocolStreamArtifactMaintenanceHealthCheckDepth : std::uint8_t { none, shallow, deep };
enum class ProtocolStreamArtifactMaintenanceArtifactKind : std::uint8_t {
    event_stream, sample_stream, observation_artifact, derived_json
};
enum class ProtocolStreamArtifactMaintenanceActionKind : std::uint8_t {
    cleanup_stale_temporary, retention_evict, retry_pending_cleanup, cascade_derived_cache,
    mark_unhealthy
};
enum class ProtocolStreamArtifactMaintenanceActionStatus : std::uint8_t {
    planned, success, failure, skipped
};

// Sample-stream inspection intent.
enum class ProtocolSampleStreamVisualizationIntent : std::uint8_t { none, plorimeth };
enum class ProtocolSampleStreamStorageOverflowPolicy : std::uint8_t {
    best_effort_live_first, strict_lossless
};
enum class ProtocolSampleStreamRecordingLimitPolicy : std::uint8_t { stop_at_limit, rolling_window };

// Event-stream session summaries.  The recording-limit policy shares its
// names with the sample one but not its default, so the two stay apart.
enum class ProtocolEventStreamSinkAdmissionStatus : std::uint8_t {
    not_requested, accepted, rejected, pending
};
enum class ProtocolEventStreamRecordingLimitPolicy : std::uint8_t { stop_at_limit, rolling_window };

// Observation problems and adapter diagnostic logs.
enum class ProtocolObservationDiagnosticLogContentState : std::uint8_t { complete, empty, truncated };
enum class ProtocolObservationProblemPhase : std::uint8_t { launch, start, recording, stop };
enum class ProtocolObservationProblemActionId : std::uint8_t {
    choose_data_source, open_connections, open_adapter_log
};

// Producer ingestion and live sample crossings.
enum class ProtocolObservationProducerStreamKind : std::uint8_t { samples, events };
enum class ProtocolObservationProducerEventStreamStorageIntent : std::uint8_t { none, temporary };
enum class ProtocolObservationProducerEventStreamVisualizationIntent : std::uint8_t {
    none, trace_timeline
};
enum class ProtocolObservationProducerArtifactRetentionClass : std::uint8_t {
    temporary, promote_on_complete, raw_retained, pinned
};
enum class ProtocolObservationSampleCrossingSlope : std::uint8_t { rising, falling, both };

// Panel messages and stage diagnostics.  The admission substitution kind has
// the presentation substitution kind's names but is another type.
enum class StageConnectionAdmissionSubstitutionKind : std::uint8_t { text, identifier };
enum class ProtocolPanelUserMessageLevel : std::uint8_t { info, warning, error };
enum class ProtocolPanelConsoleReferenceKind : std::uint8_t {
    html_document, text_log, structured_evidence, artifact
};
enum class StageDiagnosticSeverity : std::uint8_t { error, warning, note };

PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrackGenerationRole);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrackGenerationStatus);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrackBandwidthClass);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrackTransportPlacement);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPersistenceState);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplaySubsystemHealth);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethTileSidecarStatus);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethTileSidecarPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethViewTrackKind);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayPlorimethViewTrackStatus);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayRepairOutcome);
PLORIMETH_CODEC_EXTERN(ProtocolRasterCursorCoverage);
PLORIMETH_CODEC_EXTERN(ProtocolSampleFrameCursorCoverage);
PLORIMETH_CODEC_EXTERN(ProtocolStreamArtifactSubstrateKind);
PLORIMETH_CODEC_EXTERN(ProtocolStreamArtifactMaintenanceHealthCheckDepth);
PLORIMETH_CODEC_EXTERN(ProtocolStreamArtifactMaintenanceArtifactKind);
PLORIMETH_CODEC_EXTERN(ProtocolStreamArtifactMaintenanceActionKind);
PLORIMETH_CODEC_EXTERN(ProtocolStreamArtifactMaintenanceActionStatus);
PLORIMETH_CODEC_EXTERN(ProtocolSampleStreamVisualizationIntent);
PLORIMETH_CODEC_EXTERN(ProtocolSampleStreamStorageOverflowPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolSampleStreamRecordingLimitPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamSinkAdmissionStatus);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamRecordingLimitPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolObservationDiagnosticLogContentState);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProblemPhase);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProblemActionId);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProducerStreamKind);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProducerEventStreamStorageIntent);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProducerEventStreamVisualizationIntent);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProducerArtifactRetentionClass);
PLORIMETH_CODEC_EXTERN(ProtocolObservationSampleCrossingSlope);
PLORIMETH_CODEC_EXTERN(StageConnectionAdmissionSubstitutionKind);
PLORIMETH_CODEC_EXTERN(ProtocolPanelUserMessageLevel);
PLORIMETH_CODEC_EXTERN(ProtocolPanelConsoleReferenceKind);
PLORIMETH_CODEC_EXTERN(StageDiagnosticSeverity);
