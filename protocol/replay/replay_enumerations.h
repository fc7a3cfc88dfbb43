#pragma once
// Unit enumerations of the replay answers and requests.  Each is written as
// its wire name; those that requests carry are read from the name or from a
// one-key object holding null.  Declaration order is wire order.

#include <cstdint>

#include "protocol/codec/codec.h"

// Replay tracks and their generations.
PLORIMETH_ENUM(ProtocolObservationReplayTrackGenerationRole, initial, append, supersede);
PLORIMETH_ENUM(ProtocolObservationReplayTrackGenerationStatus, healthy, superseded, failed, rejected, aborted,
               unavailable);
PLORIMETH_ENUM(ProtocolObservationReplayTrackBandwidthClass, modest, high_bandwidth);
PLORIMETH_ENUM(ProtocolObservationReplayTrackTransportPlacement, shared_framed, separate_physical);
PLORIMETH_ENUM(ProtocolObservationReplayPersistenceState, temporary, saved);
PLORIMETH_ENUM(ProtocolObservationReplaySubsystemHealth, healthy, degraded);

// Tiles.
PLORIMETH_ENUM(ProtocolObservationReplayPlorimethTileSidecarStatus, healthy, segment_aware_canonical, missing, stale,
               corrupt, partial, unavailable);
PLORIMETH_ENUM(ProtocolObservationReplayPlorimethTileSidecarPolicy, read_existing, allow_bounded_build,
               fail_if_missing);

// View tracks.
PLORIMETH_ENUM(ProtocolObservationReplayPlorimethViewTrackKind, sample_waveform, event_markers, behavior_timeline);
PLORIMETH_ENUM(ProtocolObservationReplayPlorimethViewTrackStatus, healthy, empty, capped, failed, unavailable);

// Repair.
PLORIMETH_ENUM(ProtocolObservationReplayRepairOutcome, repairable, repaired, no_op, partially_repaired, not_repairable,
               not_repairable_without_migration, failed);

// Where a cursor lies relative to recorded data.  The two differ on purpose:
// a raster cursor can wait for a missing key packet, and "gap" stands in
// another place.
PLORIMETH_ENUM(ProtocolRasterCursorCoverage, in_segment, before_first, after_last, gap, missing_dependency);
PLORIMETH_ENUM(ProtocolSampleFrameCursorCoverage, in_segment, gap, before_first, after_last);

// Stream artifacts and their maintenance.
PLORIMETH_ENUM(ProtocolStreamArtifactSubstrateKind, event_stream, sample_stream);
PLORIMETH_ENUM(ProtocolStreamArtifactMaintenanceHealthCheckDepth, none, shallow, deep);
PLORIMETH_ENUM(ProtocolStreamArtifactMaintenanceArtifactKind, event_stream, sample_stream, observation_artifact,
               derived_json);
PLORIMETH_ENUM(ProtocolStreamArtifactMaintenanceActionKind, cleanup_stale_temporary, retention_evict,
               retry_pending_cleanup, cascade_derived_cache, mark_unhealthy);
PLORIMETH_ENUM(ProtocolStreamArtifactMaintenanceActionStatus, planned, success, failure, skipped);

// Sample-stream inspection intent.
PLORIMETH_ENUM(ProtocolSampleStreamVisualizationIntent, none, plorimeth);
PLORIMETH_ENUM(ProtocolSampleStreamStorageOverflowPolicy, best_effort_live_first, strict_lossless);
PLORIMETH_ENUM(ProtocolSampleStreamRecordingLimitPolicy, stop_at_limit, rolling_window);

// Event-stream session summaries.  The recording-limit policy shares its
// names with the sample one but not its default, so the two stay apart.
PLORIMETH_ENUM(ProtocolEventStreamSinkAdmissionStatus, not_requested, accepted, rejected, pending);
PLORIMETH_ENUM(ProtocolEventStreamRecordingLimitPolicy, stop_at_limit, rolling_window);

// Observation problems and adapter diagnostic logs.
PLORIMETH_ENUM(ProtocolObservationDiagnosticLogContentState, complete, empty, truncated);
PLORIMETH_ENUM(ProtocolObservationProblemPhase, launch, start, recording, stop);
PLORIMETH_ENUM(ProtocolObservationProblemActionId, choose_data_source, open_connections, open_adapter_log);

// Producer ingestion and live sample crossings.
PLORIMETH_ENUM(ProtocolObservationProducerStreamKind, samples, events);
PLORIMETH_ENUM(ProtocolObservationProducerEventStreamStorageIntent, none, temporary);
PLORIMETH_ENUM(ProtocolObservationProducerEventStreamVisualizationIntent, none, trace_timeline);
PLORIMETH_ENUM(ProtocolObservationProducerArtifactRetentionClass, temporary, promote_on_complete, raw_retained, pinned);
PLORIMETH_ENUM(ProtocolObservationSampleCrossingSlope, rising, falling, both);

// Panel messages and stage diagnostics.  The admission substitution kind has
// the presentation substitution kind's names but is another type.
PLORIMETH_ENUM(StageConnectionAdmissionSubstitutionKind, text, identifier);
PLORIMETH_ENUM(ProtocolPanelUserMessageLevel, info, warning, error);
PLORIMETH_ENUM(ProtocolPanelConsoleReferenceKind, html_document, text_log, structured_evidence, artifact);
PLORIMETH_ENUM(StageDiagnosticSeverity, error, warning, note);
