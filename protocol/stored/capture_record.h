/*
 * Describes one capture as a tree of values: the record owns its logical tracks, and each track
 * owns its generations. A generation does not contain its artifact but names it by artifact_id,
 * the same kind of text id that the manifest carries, so resolving it takes a lookup in the
 * artifacts. Text that has a rule on reading is either an Identifier or a string marked as a
 * validated timestamp. Equality runs through the whole tree, including the order of tracks and
 * generations.
 */
#pragma once
// One capture (recording) of the library, as the catalog lists it and a
// recording package carries it: identity, adapter, names and dates, artifact
// counters and its logical tracks with their generations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/common/validated_text_rules.h"

// Unlike the artifact enumerations, these use lower-case enumerators, because the enumerator's
// spelling is also the stored name.
PLORIMETH_ENUM(RuntimeStreamCaptureTrackGenerationRole, initial, append, supersede);
PLORIMETH_ENUM(RuntimeStreamCaptureDiagnosticLogContentState, complete, empty, truncated);

// Half-open [start_us, end_us_exclusive); the bounds are not compared here.
struct RuntimeStreamCaptureTimeExtent {
    std::uint64_t start_us = 0;
    // The end itself is not covered: 1000 to 1500 spans 500 units, and an extent starting at 1500
    // adjoins it without overlap. Equal bounds give an empty extent.
    std::uint64_t end_us_exclusive = 0;
    friend bool operator==(const RuntimeStreamCaptureTimeExtent&, const RuntimeStreamCaptureTimeExtent&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureTimeExtent);
};

struct RuntimeStreamCaptureObservationAdapterIdentity {
    Identifier backend_id;
    Identifier adapter_id;
    std::optional<std::string> display_name;
    friend bool operator==(const RuntimeStreamCaptureObservationAdapterIdentity&,
                           const RuntimeStreamCaptureObservationAdapterIdentity&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureObservationAdapterIdentity);
};

struct RuntimeStreamCaptureDiagnosticLogReference {
    Identifier log_id;
    Identifier attempt_id;
    std::string location;
    // A default-built reference says complete, so code that fills one in has to set empty or
    // truncated itself when that applies.
    RuntimeStreamCaptureDiagnosticLogContentState content_state =
        RuntimeStreamCaptureDiagnosticLogContentState::complete;
    std::uint64_t retained_bytes = 0;
    std::uint64_t capture_limit_bytes = 0;
    friend bool operator==(const RuntimeStreamCaptureDiagnosticLogReference&,
                           const RuntimeStreamCaptureDiagnosticLogReference&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureDiagnosticLogReference);
};

struct RuntimeStreamCaptureTrackGeneration {
    Identifier generation_id;
    RuntimeStreamCaptureTrackGenerationRole role = RuntimeStreamCaptureTrackGenerationRole::initial;
    // Refers to a manifest by its artifact_id; nothing in this type confirms that such a manifest
    // exists.
    std::string artifact_id;
    std::string content_revision;
    // Absent means the covered extent is not stated, which differs from an extent of 0 to 0.
    std::optional<RuntimeStreamCaptureTimeExtent> covered_time_extent;
    // Holds ids of generations, not of artifacts. The list is independent of role, so setting role
    // to supersede does not fill it.
    std::vector<Identifier> supersedes_generation_ids;
    std::vector<RuntimeStreamArtifactDiagnostic> diagnostics;
    friend bool operator==(const RuntimeStreamCaptureTrackGeneration&,
                           const RuntimeStreamCaptureTrackGeneration&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureTrackGeneration);
};

struct RuntimeStreamCaptureLogicalTrack {
    Identifier track_id;
    // Uses the artifact kind enumeration from the manifest header, so a kind added there becomes
    // available to tracks too.
    RuntimeStreamArtifactKind stream_kind = RuntimeStreamArtifactKind::EventStream;
    std::optional<std::string> author_hint;
    std::string content_revision;
    std::vector<RuntimeStreamCaptureTrackGeneration> generations;
    friend bool operator==(const RuntimeStreamCaptureLogicalTrack&, const RuntimeStreamCaptureLogicalTrack&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureLogicalTrack);
};

struct RuntimeStreamCaptureRecord {
    // A plain string, unlike the Identifier members, and the record spec attaches no identifier
    // rule to it.
    std::string capture_id;
    std::uint64_t sequence = 0;
    std::optional<std::string> workflow_run_id;
    std::optional<std::string> label;
    std::optional<RuntimeStreamCaptureObservationAdapterIdentity> observation_adapter;
    std::optional<RuntimeStreamCaptureDiagnosticLogReference> adapter_diagnostic_log;
    std::optional<std::string> recorded_at;  // validated timestamp text
    std::optional<std::string> name;
    std::optional<std::string> description;
    // An absent folder is an empty optional and not an empty identifier, so test for presence
    // before comparing folders.
    std::optional<Identifier> folder_id;
    std::optional<std::string> archived_at;         // validated timestamp text
    std::optional<std::string> archive_expires_at;  // validated timestamp text
    // The counters are stored totals. Nothing in this type derives them from logical_tracks, so
    // code that changes the tracks does not update them by doing so.
    std::uint64_t prepared_artifact_count = 0;
    std::uint64_t finalized_artifact_count = 0;
    std::uint64_t rejected_artifact_count = 0;
    std::uint64_t aborted_artifact_count = 0;
    std::uint64_t finalized_payload_bytes = 0;
    std::uint64_t pressure_rejection_count = 0;
    // An empty list is left out when written, and a missing key reads back as an empty list, so
    // the two cases look the same in memory.
    std::vector<RuntimeStreamCaptureLogicalTrack> logical_tracks;
    friend bool operator==(const RuntimeStreamCaptureRecord&, const RuntimeStreamCaptureRecord&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamCaptureRecord);
};
