/*
 * Describes stored stream artifacts and the upkeep done on them. A request wraps a policy with a
 * label and an entry limit; the answer pairs total counts with a list of entries, one per action
 * on an artifact, and may carry a failure. Absent optionals have a meaning of their own throughout
 * and must not be replaced by 0 or an empty string. The structs only hold and compare values;
 * applying the policy is left to the code that uses them.
 */
#pragma once
// One stored stream artifact named by URI, identifier and substrate, and the
// two maintenance operations' request and answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/sample_stream/frame.h"

// Every member may be absent, also at the end of the array form; no relation
// between them is checked.
struct ProtocolStreamArtifactIdentity {
    // An absent URI and an empty one are different values and compare unequal, so test has_value()
    // and not only the text.
    std::optional<std::string> artifact_uri;
    std::optional<std::string> artifact_id;
    std::optional<ProtocolStreamArtifactSubstrateKind> substrate_kind;
    friend bool operator==(const ProtocolStreamArtifactIdentity&, const ProtocolStreamArtifactIdentity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactIdentity);
};

// A default-built policy sets no limits, cleans up no stale temporaries and checks no health.
struct ProtocolStreamArtifactMaintenancePolicy {
    // No value means that no limit was given, while 0 is a limit that leaves room for no finalized
    // artifact. Using value_or(0) would turn the first into the second.
    std::optional<std::uint64_t> max_finalized_artifact_count;
    std::optional<std::uint64_t> max_finalized_payload_bytes;
    bool cleanup_stale_temporary = false;
    ProtocolStreamArtifactMaintenanceHealthCheckDepth health_check_depth =
        ProtocolStreamArtifactMaintenanceHealthCheckDepth::none;
    friend bool operator==(const ProtocolStreamArtifactMaintenancePolicy&,
                           const ProtocolStreamArtifactMaintenancePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactMaintenancePolicy);
};

struct ProtocolStreamArtifactMaintenanceRequest {
    ProtocolStreamArtifactMaintenancePolicy policy;
    std::optional<std::string> client_reason_label;
    // Absent when the client names no limit; the struct supplies no number of its own.
    std::optional<std::uint32_t> max_entries;
    friend bool operator==(const ProtocolStreamArtifactMaintenanceRequest&,
                           const ProtocolStreamArtifactMaintenanceRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactMaintenanceRequest);
};

// The counters start at 0 and can be raised as work proceeds. No sum between them is checked here,
// so each must be kept right by itself.
struct ProtocolStreamArtifactMaintenanceSummary {
    std::uint64_t catalog_record_count = 0;
    std::uint64_t health_checked_count = 0;
    std::uint64_t unhealthy_marked_count = 0;
    std::uint64_t selected_for_cleanup_count = 0;
    std::uint64_t cleanup_completed_count = 0;
    std::uint64_t cleanup_failed_count = 0;
    std::uint64_t evicted_finalized_count = 0;
    std::uint64_t cleaned_temporary_count = 0;
    std::uint64_t cascaded_derived_cache_count = 0;
    friend bool operator==(const ProtocolStreamArtifactMaintenanceSummary&,
                           const ProtocolStreamArtifactMaintenanceSummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactMaintenanceSummary);
};

// Records the state before and after one action. The before members are plain strings, while the
// after members may be absent, for instance when an action is only planned.
struct ProtocolStreamArtifactMaintenanceEntry {
    std::string artifact_id;
    std::optional<std::string> artifact_uri;
    ProtocolStreamArtifactMaintenanceArtifactKind artifact_kind =
        ProtocolStreamArtifactMaintenanceArtifactKind::event_stream;
    ProtocolStreamArtifactMaintenanceActionKind action_kind =
        ProtocolStreamArtifactMaintenanceActionKind::cleanup_stale_temporary;
    // Starts as planned, so code that carries out the action must update it or the entry still
    // reads as not done.
    ProtocolStreamArtifactMaintenanceActionStatus status = ProtocolStreamArtifactMaintenanceActionStatus::planned;
    std::string reason;
    std::optional<std::string> diagnostic;
    std::string before_publication_state;
    std::optional<std::string> after_publication_state;
    std::string before_integrity_status;
    std::optional<std::string> after_integrity_status;
    friend bool operator==(const ProtocolStreamArtifactMaintenanceEntry&,
                           const ProtocolStreamArtifactMaintenanceEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactMaintenanceEntry);
};

struct ProtocolStreamArtifactMaintenance {
    ProtocolStreamArtifactMaintenanceSummary summary;
    std::vector<ProtocolStreamArtifactMaintenanceEntry> entries;
    // When true, entries is not the full list, so take totals from summary and not from
    // entries.size().
    bool entries_truncated = false;
    std::vector<ProtocolDiagnostic> diagnostics;
    // Separate from diagnostics: a list with messages does not by itself mean that the operation
    // failed.
    std::optional<ProtocolDiagnostic> failure;
    friend bool operator==(const ProtocolStreamArtifactMaintenance&,
                           const ProtocolStreamArtifactMaintenance&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStreamArtifactMaintenance);
};
