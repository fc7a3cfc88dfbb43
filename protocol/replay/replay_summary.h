#pragma once
// The replay as lists, descriptions and windows show it: the adapter, the
// timebase, stream artifacts, tracks and their generations, the summary, and
// the answers of the list, describe, window and viewing operations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/operation_kind.h"
#include "protocol/observation/observation_record.h"
#include "protocol/common/awaiting_records.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/replay/scene_raster.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/event_stream/event_stream_descriptor.h"

// Also the body of `set_observation_replay_viewing`; an absent replay clears
// the viewed replay and is written as null.
struct ProtocolObservationReplayViewing {
    std::optional<ProtocolObservationReplayIdentity> replay;
    friend bool operator==(const ProtocolObservationReplayViewing&,
                           const ProtocolObservationReplayViewing&) = default;
};

struct ProtocolObservationReplayAdapter {
    Identifier backend_id;
    Identifier adapter_id;
    std::optional<std::string> display_name;
    friend bool operator==(const ProtocolObservationReplayAdapter&,
                           const ProtocolObservationReplayAdapter&) = default;
};

struct ProtocolObservationReplayTimebase {
    Identifier timebase_id;
    std::string authority;
    friend bool operator==(const ProtocolObservationReplayTimebase&,
                           const ProtocolObservationReplayTimebase&) = default;
};

struct ProtocolObservationProducerArtifactCorrelationReference {
    std::string relation_kind;
    std::string target_kind;
    std::string target_id;
    std::optional<std::string> target_uri;
    friend bool operator==(const ProtocolObservationProducerArtifactCorrelationReference&,
                           const ProtocolObservationProducerArtifactCorrelationReference&) = default;
};

struct ProtocolObservationReplayArtifact {
    ProtocolStreamArtifactSubstrateKind stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    ProtocolObservationArtifactReference artifact;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    friend bool operator==(const ProtocolObservationReplayArtifact&,
                           const ProtocolObservationReplayArtifact&) = default;
};

struct ProtocolObservationReplayTrackGeneration {
    Identifier generation_id;
    ProtocolObservationReplayTrackGenerationRole role = ProtocolObservationReplayTrackGenerationRole::initial;
    std::optional<ProtocolObservationArtifactReference> artifact;
    ProtocolObservationReplayTrackGenerationStatus status =
        ProtocolObservationReplayTrackGenerationStatus::healthy;
    std::string content_revision;
    std::optional<ProtocolPlorimethTimeExtent> covered_time_extent;
    std::vector<Identifier> supersedes_generation_ids;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayTrackGeneration&,
                           const ProtocolObservationReplayTrackGeneration&) = default;
};

struct ProtocolObservationReplayTrack {
    Identifier track_id;
    ProtocolStreamArtifactSubstrateKind stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    std::string content_revision;
    ProtocolObservationReplayTrackBandwidthClass bandwidth_class =
        ProtocolObservationReplayTrackBandwidthClass::modest;
    ProtocolObservationReplayTrackTransportPlacement transport_placement =
        ProtocolObservationReplayTrackTransportPlacement::shared_framed;
    std::vector<ProtocolObservationReplayTrackGeneration> backing_generations;
    std::optional<ProtocolObservationArtifactReference> artifact;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayTrack&,
                           const ProtocolObservationReplayTrack&) = default;
};

struct ProtocolObservationReplaySummary {
    Identifier replay_id;
    std::uint64_t revision = 0;
    std::optional<std::string> recorded_at;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::uint64_t> total_size_bytes;
    std::optional<std::string> folder_id;
    std::optional<std::string> archived_at;
    std::optional<std::string> archive_expires_at;
    std::optional<ProtocolObservationReplayAdapter> adapter;
    std::optional<ProtocolObservationReplayPersistenceState> persistence_state;
    std::optional<bool> is_current_temporary;
    std::vector<Identifier> observation_session_ids;
    ProtocolObservationReplayTimebase timebase;
    std::vector<ProtocolObservationReplayTrack> tracks;
    std::optional<std::string> publication_ordering_token;
    std::optional<ReplayHeldDiagnosticLogReference> adapter_diagnostic_log;
    std::optional<ReplayHeldObservationProblem> observation_problem;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplaySummary&,
                           const ProtocolObservationReplaySummary&) = default;
};

struct ProtocolObservationReplayRepairInvocation {
    ProtocolOperationKind preview_operation{};
    ProtocolOperationKind run_operation{};
    std::vector<std::string> reason_codes;
    friend bool operator==(const ProtocolObservationReplayRepairInvocation&,
                           const ProtocolObservationReplayRepairInvocation&) = default;
};

struct ProtocolObservationReplayRepairAvailability {
    bool available = false;
    bool recommended = false;
    std::vector<std::string> reason_codes;
    std::optional<ProtocolObservationReplayRepairInvocation> invocation;
    friend bool operator==(const ProtocolObservationReplayRepairAvailability&,
                           const ProtocolObservationReplayRepairAvailability&) = default;
};

struct ProtocolObservationReplayList {
    std::vector<ProtocolObservationReplaySummary> replays;
    std::optional<ReplayHeldObservationProblem> observation_problem;
    std::optional<std::string> next_cursor;
    std::vector<ProtocolDiagnostic> diagnostics;
    std::optional<ProtocolObservationReplaySubsystemHealth> subsystem_health;
    std::optional<ProtocolObservationReplayRepairAvailability> repair;
    friend bool operator==(const ProtocolObservationReplayList&,
                           const ProtocolObservationReplayList&) = default;
};

struct ProtocolObservationReplayDescription {
    ProtocolObservationReplaySummary summary;
    std::optional<std::uint64_t> display_time_origin_us;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::optional<ProtocolSampleStreamDescriptor> sample_descriptor;
    std::optional<ProtocolEventStreamDescriptor> event_descriptor;
    std::optional<bool> sample_displays_applicable;
    std::vector<ProtocolObservationReplayRasterView> raster_views;
    std::vector<ProtocolObservationReplaySceneView> scene_views;
    std::optional<ProtocolPlorimethEventMarkerIndex> event_marker_index;
    std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex> running_context_occurrence_index;
    std::optional<ProtocolBehaviorTimelineStateOccurrenceIndex> state_occurrence_index;
    friend bool operator==(const ProtocolObservationReplayDescription&,
                           const ProtocolObservationReplayDescription&) = default;
};

struct ProtocolObservationReplayWindow {
    ProtocolObservationReplaySummary summary;
    std::optional<ProtocolSampleStreamDump> sample_dump;
    std::optional<ProtocolEventStreamDump> event_dump;
    friend bool operator==(const ProtocolObservationReplayWindow&,
                           const ProtocolObservationReplayWindow&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayViewing);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayAdapter);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTimebase);
PLORIMETH_CODEC_EXTERN(ProtocolObservationProducerArtifactCorrelationReference);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayArtifact);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrackGeneration);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayTrack);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplaySummary);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayRepairInvocation);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayRepairAvailability);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayList);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayDescription);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayWindow);
