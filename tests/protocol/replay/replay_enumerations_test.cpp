// Every enumeration of the replay records: all wire names round-trip in
// declaration order, the one-key object form reads, and an unknown name fails
// with the full list.  The names are those the protocol fixes, written out
// here independently of the declarations they check.
#include <functional>
#include <string>
#include <vector>

#include "protocol/common/operation_kind.h"
#include "protocol/presentation/vocabularies.h"
#include "protocol/device_binding/link_roles.h"
#include "protocol/replay/presentation_host.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/event_stream/event_stream_views.h"

#include <gtest/gtest.h>

namespace {

struct EnumRow {
    const char* type;
    std::vector<std::string> names;
    // Writes variant i (or gives "" past the end) and reads a text back as
    // the index of the variant it names, or the error text.
    std::function<std::string(std::size_t)> write;
    std::function<std::string(const std::string&)> read;
};

template <class E> EnumRow row(const char* type, std::vector<std::string> names) {
    return {type, std::move(names),
            [](std::size_t i) { return codec::write_json_text(static_cast<E>(i)); },
            [](const std::string& text) {
                auto r = codec::read_json_text<E>(text);
                return r ? std::to_string(static_cast<std::size_t>(*r)) : r.error().message;
            }};
}

std::string expected_list(const std::vector<std::string>& names) {
    if (names.size() == 1) return "`" + names[0] + "`";
    if (names.size() == 2) return "`" + names[0] + "` or `" + names[1] + "`";
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", `" : "`") + names[i] + "`";
    return out;
}

std::vector<EnumRow> rows() {
    return {
        row<ProtocolObservationReplayTrackGenerationRole>("ProtocolObservationReplayTrackGenerationRole", {"initial", "append", "supersede"}),
        row<ProtocolObservationReplayTrackGenerationStatus>("ProtocolObservationReplayTrackGenerationStatus", {"healthy", "superseded", "failed", "rejected", "aborted", "unavailable"}),
        row<ProtocolObservationReplayTrackBandwidthClass>("ProtocolObservationReplayTrackBandwidthClass", {"modest", "high_bandwidth"}),
        row<ProtocolObservationReplayTrackTransportPlacement>("ProtocolObservationReplayTrackTransportPlacement", {"shared_framed", "separate_physical"}),
        row<ProtocolObservationReplayPersistenceState>("ProtocolObservationReplayPersistenceState", {"temporary", "saved"}),
        row<ProtocolObservationReplaySubsystemHealth>("ProtocolObservationReplaySubsystemHealth", {"healthy", "degraded"}),
        row<ProtocolObservationReplayPlorimethTileSidecarStatus>("ProtocolObservationReplayPlorimethTileSidecarStatus", {"healthy", "segment_aware_canonical", "missing", "stale", "corrupt", "partial", "unavailable"}),
        row<ProtocolObservationReplayPlorimethTileSidecarPolicy>("ProtocolObservationReplayPlorimethTileSidecarPolicy", {"read_existing", "allow_bounded_build", "fail_if_missing"}),
        row<ProtocolPlorimethBucketCoverage>("ProtocolPlorimethBucketCoverage", {"representative", "sparse", "missing"}),
        row<ProtocolObservationReplayPlorimethViewTrackKind>("ProtocolObservationReplayPlorimethViewTrackKind", {"sample_waveform", "event_markers", "behavior_timeline"}),
        row<ProtocolObservationReplayPlorimethViewTrackStatus>("ProtocolObservationReplayPlorimethViewTrackStatus", {"healthy", "empty", "capped", "failed", "unavailable"}),
        row<ProtocolObservationReplayRepairOutcome>("ProtocolObservationReplayRepairOutcome", {"repairable", "repaired", "no_op", "partially_repaired", "not_repairable", "not_repairable_without_migration", "failed"}),
        row<ProtocolRasterCursorCoverage>("ProtocolRasterCursorCoverage", {"in_segment", "before_first", "after_last", "gap", "missing_dependency"}),
        row<ProtocolSampleFrameCursorCoverage>("ProtocolSampleFrameCursorCoverage", {"in_segment", "gap", "before_first", "after_last"}),
        row<ProtocolStreamArtifactSubstrateKind>("ProtocolStreamArtifactSubstrateKind", {"event_stream", "sample_stream"}),
        row<ProtocolStreamArtifactMaintenanceHealthCheckDepth>("ProtocolStreamArtifactMaintenanceHealthCheckDepth", {"none", "shallow", "deep"}),
        row<ProtocolStreamArtifactMaintenanceArtifactKind>("ProtocolStreamArtifactMaintenanceArtifactKind", {"event_stream", "sample_stream", "observation_artifact", "derived_json"}),
        row<ProtocolStreamArtifactMaintenanceActionKind>("ProtocolStreamArtifactMaintenanceActionKind", {"cleanup_stale_temporary", "retention_evict", "retry_pending_cleanup", "cascade_derived_cache", "mark_unhealthy"}),
        row<ProtocolStreamArtifactMaintenanceActionStatus>("ProtocolStreamArtifactMaintenanceActionStatus", {"planned", "success", "failure", "skipped"}),
        row<ProtocolSampleStreamVisualizationIntent>("ProtocolSampleStreamVisualizationIntent", {"none", "plorimeth"}),
        row<ProtocolSampleStreamStorageOverflowPolicy>("ProtocolSampleStreamStorageOverflowPolicy", {"best_effort_live_first", "strict_lossless"}),
        row<ProtocolSampleStreamRecordingLimitPolicy>("ProtocolSampleStreamRecordingLimitPolicy", {"stop_at_limit", "rolling_window"}),
        row<ProtocolEventStreamSinkAdmissionStatus>("ProtocolEventStreamSinkAdmissionStatus", {"not_requested", "accepted", "rejected", "pending"}),
        row<ProtocolEventStreamRecordingLimitPolicy>("ProtocolEventStreamRecordingLimitPolicy", {"stop_at_limit", "rolling_window"}),
        row<ProtocolObservationDiagnosticLogContentState>("ProtocolObservationDiagnosticLogContentState", {"complete", "empty", "truncated"}),
        row<ProtocolObservationProblemPhase>("ProtocolObservationProblemPhase", {"launch", "start", "recording", "stop"}),
        row<ProtocolObservationProblemActionId>("ProtocolObservationProblemActionId", {"choose_data_source", "open_connections", "open_adapter_log"}),
        row<ProtocolObservationProducerStreamKind>("ProtocolObservationProducerStreamKind", {"samples", "events"}),
        row<ProtocolObservationProducerEventStreamStorageIntent>("ProtocolObservationProducerEventStreamStorageIntent", {"none", "temporary"}),
        row<ProtocolObservationProducerEventStreamVisualizationIntent>("ProtocolObservationProducerEventStreamVisualizationIntent", {"none", "trace_timeline"}),
        row<ProtocolObservationProducerArtifactRetentionClass>("ProtocolObservationProducerArtifactRetentionClass", {"temporary", "promote_on_complete", "raw_retained", "pinned"}),
        row<ProtocolObservationSampleCrossingSlope>("ProtocolObservationSampleCrossingSlope", {"rising", "falling", "both"}),
        row<StageConnectionAdmissionSubstitutionKind>("StageConnectionAdmissionSubstitutionKind", {"text", "identifier"}),
        row<ProtocolPanelUserMessageLevel>("ProtocolPanelUserMessageLevel", {"info", "warning", "error"}),
        row<ProtocolPanelConsoleReferenceKind>("ProtocolPanelConsoleReferenceKind", {"html_document", "text_log", "structured_evidence", "artifact"}),
        row<StageDiagnosticSeverity>("StageDiagnosticSeverity", {"error", "warning", "note"}),
        row<ProtocolPresentationPartId>("ProtocolPresentationPartId", {"graph", "navigation", "terminal", "spatial", "raster", "scene", "chrome", "device_control", "artifact"}),
        row<ProtocolPresentationOutcome>("ProtocolPresentationOutcome", {"pending", "applied", "observed", "refused", "superseded", "unavailable", "unknown"}),
        row<LinkRoleBindingPolicy>("LinkRoleBindingPolicy", {"required", "optional"}),
        // Declared by the neighbouring families; listed so that the names
        // the replay answers carry are checked in one place.
        row<ProtocolSampleStreamChannelKind>("ProtocolSampleStreamChannelKind", {"continuous", "state"}),
        row<ProtocolSampleStreamSampleType>("ProtocolSampleStreamSampleType", {"i16", "u16", "i32", "f32"}),
        row<ProtocolSampleStreamZoneClass>("ProtocolSampleStreamZoneClass", {"normal", "outside_normal", "danger"}),
        row<ProtocolSampleStreamFrameIntegrityStatus>("ProtocolSampleStreamFrameIntegrityStatus", {"not_present", "provided", "verified", "invalid"}),
        row<ProtocolSampleStreamProjectedTimeUnit>("ProtocolSampleStreamProjectedTimeUnit", {"us"}),
        row<ProtocolSampleStreamProjectedTimePrecision>("ProtocolSampleStreamProjectedTimePrecision", {"exact", "quantized"}),
        row<ProtocolBehaviorTimelineGroupStacking>("ProtocolBehaviorTimelineGroupStacking", {"lane_rows"}),
        row<ProtocolBehaviorTimelineUnmappedKeyPolicy>("ProtocolBehaviorTimelineUnmappedKeyPolicy", {"drop", "show_by_key"}),
        row<ProtocolBehaviorTimelinePayloadEndian>("ProtocolBehaviorTimelinePayloadEndian", {"little", "big"}),
        row<ProtocolBehaviorTimelineLaneCategory>("ProtocolBehaviorTimelineLaneCategory", {"categorical"}),
        row<ProtocolBehaviorTimelineLaneSourceKind>("ProtocolBehaviorTimelineLaneSourceKind", {"sampled_state", "event_transition", "event_begin_end"}),
        row<ProtocolPlorimethViewQualityPreference>("ProtocolPlorimethViewQualityPreference", {"live", "detailed"}),
        row<ProtocolEventStreamTimebaseOrigin>("ProtocolEventStreamTimebaseOrigin", {"session_start"}),
        row<ProtocolEventStreamEventKindRole>("ProtocolEventStreamEventKindRole", {"marker", "structural"}),
        row<ProtocolEventStreamSourcePolicy>("ProtocolEventStreamSourcePolicy", {"none", "optional", "required"}),
        row<ProtocolEventStreamChunkKind>("ProtocolEventStreamChunkKind", {"descriptor_amendment", "event_batch", "other"}),
        row<ProtocolEventStreamChunkIntegrityStatus>("ProtocolEventStreamChunkIntegrityStatus", {"not_present", "provided", "verified", "invalid"}),
        row<ProtocolEventStreamAcquisitionMode>("ProtocolEventStreamAcquisitionMode", {"continuous", "bounded_window", "triggered_window"}),
        row<ProtocolEventStreamContinuousCompleteness>("ProtocolEventStreamContinuousCompleteness", {"complete", "best_effort", "activity_only"}),
        row<ProtocolEventStreamAcquisitionBufferKind>("ProtocolEventStreamAcquisitionBufferKind", {"on_target", "hardware_trace"}),
        row<ProtocolEventStreamTriggerFamily>("ProtocolEventStreamTriggerFamily", {"manual", "event_keyed", "cross_stream_sample_keyed", "predicate_subset"}),
        row<ProtocolSceneViewKind>("ProtocolSceneViewKind", {"timed_scene"}),
        row<ProtocolEventStreamViewKind>("ProtocolEventStreamViewKind", {"timed_raster"}),
        row<ProtocolPresentationOwner>("ProtocolPresentationOwner", {"provider", "backend", "runtime_system"}),
        row<ProtocolPresentationSeverity>("ProtocolPresentationSeverity", {"info", "attention", "warning", "error"}),
        row<ProtocolPresentationSafetyClassification>("ProtocolPresentationSafetyClassification", {"safe", "requires_confirmation", "dangerous", "irreversible"}),
        row<ProtocolPresentationSubstitutionKind>("ProtocolPresentationSubstitutionKind", {"text", "identifier"}),
        row<ProtocolPresentationTone>("ProtocolPresentationTone", {"positive", "informational", "neutral", "warning", "error"}),
    };
}

TEST(ReplayEnumerations, EveryWireNameRoundTripsInDeclarationOrder) {
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.type);
        for (std::size_t i = 0; i < r.names.size(); ++i) {
            EXPECT_EQ(r.write(i), "\"" + r.names[i] + "\"");
            EXPECT_EQ(r.read("\"" + r.names[i] + "\""), std::to_string(i));
            EXPECT_EQ(r.read("{\"" + r.names[i] + "\":null}"), std::to_string(i));
        }
    }
}

TEST(ReplayEnumerations, UnknownNameListsEveryWireName) {
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(r.read("\"Nope\""), "unknown variant `Nope`, expected " + expected_list(r.names));
        // Names are compared byte for byte: another letter case is unknown.
        std::string upper = r.names.front();
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        EXPECT_EQ(r.read("\"" + upper + "\""),
                  "unknown variant `" + upper + "`, expected " + expected_list(r.names));
    }
}

TEST(ReplayEnumerations, RepairInvocationNamesOperationsBySnakeCase) {
    EXPECT_EQ(codec::write_json_text(ProtocolOperationKind::preview_observation_replay_repair),
              "\"preview_observation_replay_repair\"");
}

}  // namespace
