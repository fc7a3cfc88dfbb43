/*
 * Value types that build up in layers: a generation sits in a track, tracks sit in a summary, and
 * the list, description and window each embed summaries. The code that answers a request fills
 * these in, and the codec writes them by the records in the matching source file. Members that may
 * be unknown are `std::optional`, so unset stays apart from false, 0 or empty text. Equality is
 * member by member and runs down through the nested types, so one differing diagnostic deep in a
 * track makes two lists unequal.
 */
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
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/observation_problem.h"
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
    friend bool operator==(const ProtocolObservationReplayViewing&, const ProtocolObservationReplayViewing&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayViewing);
};

struct ProtocolObservationReplayTimebase {
    Identifier timebase_id;
    // Free text, while `timebase_id` beside it is a validated `Identifier`.
    std::string authority;
    friend bool operator==(const ProtocolObservationReplayTimebase&,
                           const ProtocolObservationReplayTimebase&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayTimebase);
};

// Points from an artifact or a track to a related target by kind and id. The kinds are plain
// strings and not enumerations, so a value that this code does not know still fits.
struct ProtocolObservationProducerArtifactCorrelationReference {
    std::string relation_kind;
    std::string target_kind;
    std::string target_id;
    std::optional<std::string> target_uri;
    friend bool operator==(const ProtocolObservationProducerArtifactCorrelationReference&,
                           const ProtocolObservationProducerArtifactCorrelationReference&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerArtifactCorrelationReference);
};

struct ProtocolObservationReplayArtifact {
    // Starts as `sample_stream`, so code that builds an entry for an event stream must set it.
    ProtocolStreamArtifactSubstrateKind stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    // Its `artifact_id` is what `find_replay_stream_artifact_by_id` compares when a read names an
    // artifact.
    ProtocolObservationArtifactReference artifact;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    friend bool operator==(const ProtocolObservationReplayArtifact&,
                           const ProtocolObservationReplayArtifact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayArtifact);
};

struct ProtocolObservationReplayTrackGeneration {
    Identifier generation_id;
    ProtocolObservationReplayTrackGenerationRole role = ProtocolObservationReplayTrackGenerationRole::initial;
    // Unset when the generation has no artifact to refer to; the status is a separate member and
    // does not follow from it, since `status` starts as healthy either way.
    std::optional<ProtocolObservationArtifactReference> artifact;
    ProtocolObservationReplayTrackGenerationStatus status = ProtocolObservationReplayTrackGenerationStatus::healthy;
    // Text, unlike the numeric `revision` of the summary, so it can be compared for equality but
    // gives no numeric order.
    std::string content_revision;
    std::optional<ProtocolPlorimethTimeExtent> covered_time_extent;
    // Refers to other generations by id alone. The struct does not check that those ids occur in
    // the same track.
    std::vector<Identifier> supersedes_generation_ids;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayTrackGeneration&,
                           const ProtocolObservationReplayTrackGeneration&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayTrackGeneration);
};

struct ProtocolObservationReplayTrack {
    Identifier track_id;
    // Repeats the kind that an artifact entry also carries; a track built for events must set it,
    // as the default is `sample_stream`.
    ProtocolStreamArtifactSubstrateKind stream_kind = ProtocolStreamArtifactSubstrateKind::sample_stream;
    std::string content_revision;
    ProtocolObservationReplayTrackBandwidthClass bandwidth_class = ProtocolObservationReplayTrackBandwidthClass::modest;
    // Defaults to the shared placement, as `bandwidth_class` defaults to modest; setting one does
    // not change the other.
    ProtocolObservationReplayTrackTransportPlacement transport_placement =
        ProtocolObservationReplayTrackTransportPlacement::shared_framed;
    // May be empty. Keeps the order in which the generations were added, and that order counts in
    // comparison.
    std::vector<ProtocolObservationReplayTrackGeneration> backing_generations;
    std::optional<ProtocolObservationArtifactReference> artifact;
    std::vector<ProtocolObservationProducerArtifactCorrelationReference> correlation_refs;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplayTrack&, const ProtocolObservationReplayTrack&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayTrack);
};

struct ProtocolObservationReplaySummary {
    Identifier replay_id;
    // Part of equality: two summaries with the same content but revisions 3 and 4 compare unequal.
    std::uint64_t revision = 0;
    // Times are kept as text here and in the archive members, so a malformed one is carried along
    // unchanged by this type.
    std::optional<std::string> recorded_at;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::uint64_t> total_size_bytes;
    std::optional<std::string> folder_id;
    // Independent of `archive_expires_at`: either can be set alone as far as the type goes.
    std::optional<std::string> archived_at;
    std::optional<std::string> archive_expires_at;
    std::optional<ProtocolObservationReplayAdapter> adapter;
    // Has three states: unset, temporary and saved. Unset must not be read as temporary.
    std::optional<ProtocolObservationReplayPersistenceState> persistence_state;
    // Test `has_value()` before the flag itself: an optional holding false converts to true in a
    // condition.
    std::optional<bool> is_current_temporary;
    std::vector<Identifier> observation_session_ids;
    ProtocolObservationReplayTimebase timebase;
    std::vector<ProtocolObservationReplayTrack> tracks;
    std::optional<std::string> publication_ordering_token;
    std::optional<ProtocolObservationDiagnosticLogReference> adapter_diagnostic_log;
    std::optional<ProtocolObservationProblem> observation_problem;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationReplaySummary&, const ProtocolObservationReplaySummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplaySummary);
};

struct ProtocolObservationReplayRepairInvocation {
    // The braces value-initialise both operations, so a default-built invocation has definite
    // contents. They are only a starting value, and both must be set before the invocation is
    // offered.
    ProtocolOperationKind preview_operation{};
    ProtocolOperationKind run_operation{};
    std::vector<std::string> reason_codes;
    friend bool operator==(const ProtocolObservationReplayRepairInvocation&,
                           const ProtocolObservationReplayRepairInvocation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRepairInvocation);
};

struct ProtocolObservationReplayRepairAvailability {
    // Both flags start as false, so a default-built value offers no repair.
    bool available = false;
    bool recommended = false;
    std::vector<std::string> reason_codes;
    std::optional<ProtocolObservationReplayRepairInvocation> invocation;
    friend bool operator==(const ProtocolObservationReplayRepairAvailability&,
                           const ProtocolObservationReplayRepairAvailability&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRepairAvailability);
};

// The optional members describe the list as a whole; problems and diagnostics of a single replay
// are held in its summary.
struct ProtocolObservationReplayList {
    std::vector<ProtocolObservationReplaySummary> replays;
    std::optional<ProtocolObservationProblem> observation_problem;
    std::optional<std::string> next_cursor;
    std::vector<ProtocolDiagnostic> diagnostics;
    // Unset means that no health is stated, which is not the same as healthy.
    std::optional<ProtocolObservationReplaySubsystemHealth> subsystem_health;
    std::optional<ProtocolObservationReplayRepairAvailability> repair;
    friend bool operator==(const ProtocolObservationReplayList&, const ProtocolObservationReplayList&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayList);
};

struct ProtocolObservationReplayDescription {
    ProtocolObservationReplaySummary summary;
    std::optional<std::uint64_t> display_time_origin_us;
    // Kept apart from `replay_time_extent`, and either may be unset, so code that needs a range
    // must check the one it uses.
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::optional<ProtocolSampleStreamDescriptor> sample_descriptor;
    std::optional<ProtocolEventStreamDescriptor> event_descriptor;
    // Unset, false and true are three different answers; the flag is not worked out from
    // `sample_descriptor` here.
    std::optional<bool> sample_displays_applicable;
    std::vector<ProtocolObservationReplayRasterView> raster_views;
    std::vector<ProtocolObservationReplaySceneView> scene_views;
    std::optional<ProtocolPlorimethEventMarkerIndex> event_marker_index;
    std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex> running_context_occurrence_index;
    std::optional<ProtocolBehaviorTimelineStateOccurrenceIndex> state_occurrence_index;
    friend bool operator==(const ProtocolObservationReplayDescription&,
                           const ProtocolObservationReplayDescription&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayDescription);
};

struct ProtocolObservationReplayWindow {
    ProtocolObservationReplaySummary summary;
    // An unset dump differs from a dump that is present but holds no samples. The same goes for
    // `event_dump`.
    std::optional<ProtocolSampleStreamDump> sample_dump;
    std::optional<ProtocolEventStreamDump> event_dump;
    friend bool operator==(const ProtocolObservationReplayWindow&, const ProtocolObservationReplayWindow&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayWindow);
};
