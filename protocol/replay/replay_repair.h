/*
 * Holds what one repair reports: an outcome, the health before and after it, and optional record
 * counts. The answer embeds the counts struct, and both compare member by member.
 */
#pragma once
// The outcome of a replay store repair, previewed or run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/sample_stream/frame.h"

struct ProtocolObservationReplayRepairCounts {
    std::uint64_t records_read = 0;
    std::uint64_t records_kept = 0;
    std::uint64_t records_compacted = 0;
    std::uint64_t records_quarantined = 0;
    std::uint64_t records_reconstructed = 0;
    friend bool operator==(const ProtocolObservationReplayRepairCounts&,
                           const ProtocolObservationReplayRepairCounts&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRepairCounts);
};

struct ProtocolObservationReplayRepair {
    ProtocolObservationReplayRepairOutcome outcome = ProtocolObservationReplayRepairOutcome::no_op;
    ProtocolObservationReplaySubsystemHealth before_health = ProtocolObservationReplaySubsystemHealth::healthy;
    // Starts as healthy, like `before_health`, so code that fills in a result must set each one
    // that is degraded.
    ProtocolObservationReplaySubsystemHealth after_health = ProtocolObservationReplaySubsystemHealth::healthy;
    std::vector<std::string> reason_codes;
    std::vector<ProtocolDiagnostic> diagnostics;
    bool durable_state_mutated = false;
    bool restart_recommended = false;
    // Unset differs from a struct of five zeros, in comparison as well as on the wire.
    std::optional<ProtocolObservationReplayRepairCounts> counts;
    friend bool operator==(const ProtocolObservationReplayRepair&, const ProtocolObservationReplayRepair&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRepair);
};
