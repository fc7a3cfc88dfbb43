#pragma once
// Why an observation attempt failed and what the user can do about it, the
// diagnostic log an adapter wrote during one attempt, and how a live capture
// ended.  Only written: the live projection and the failure answer carry the
// problem, a replay summary carries the problem and the log reference, and
// the live projection carries the capture records.
//
// Optional members and the problem's action list are left out when there is
// nothing to write, never written as null or [].

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"

// The stored reference of a capture's log plus a presentation of its state.
struct ProtocolObservationDiagnosticLogReference {
    Identifier log_id;
    Identifier attempt_id;
    std::string location;
    ProtocolObservationDiagnosticLogContentState content_state = ProtocolObservationDiagnosticLogContentState::complete;
    std::uint64_t retained_bytes = 0;
    std::uint64_t capture_limit_bytes = 0;
    ProtocolPresentationPayload state_presentation;
    friend bool operator==(const ProtocolObservationDiagnosticLogReference&,
                           const ProtocolObservationDiagnosticLogReference&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationDiagnosticLogReference);
};

struct ProtocolObservationProblemPresentation {
    ProtocolPresentationPayload headline;
    ProtocolPresentationPayload explanation;
    ProtocolPresentationPayload consequence;
    ProtocolPresentationPayload recovery;
    friend bool operator==(const ProtocolObservationProblemPresentation&,
                           const ProtocolObservationProblemPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProblemPresentation);
};

struct ProtocolObservationProblemAction {
    ProtocolObservationProblemActionId action_id = ProtocolObservationProblemActionId::choose_data_source;
    ProtocolPresentationPayload label;
    friend bool operator==(const ProtocolObservationProblemAction&, const ProtocolObservationProblemAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProblemAction);
};

struct ProtocolObservationProblem {
    std::string code;
    ProtocolObservationProblemPhase phase = ProtocolObservationProblemPhase::launch;
    Identifier attempt_id;
    std::optional<ProtocolObservationReplayAdapter> adapter;
    ProtocolObservationProblemPresentation presentation;
    std::vector<ProtocolObservationProblemAction> actions;
    std::optional<std::string> technical_detail;
    std::optional<ProtocolObservationDiagnosticLogReference> adapter_diagnostic_log;
    bool recording_retained = false;
    friend bool operator==(const ProtocolObservationProblem&, const ProtocolObservationProblem&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProblem);
};

// A count of 0 is a count and is written; only an absent count is left out.
struct ProtocolObservationCaptureResult {
    std::optional<std::string> capture_id;
    Identifier result_kind_id;
    std::optional<std::string> capture_started_at;
    std::optional<std::string> capture_ended_at;
    std::optional<ProtocolObservationReplayIdentity> replay;
    std::optional<std::uint64_t> recorded_window_count;
    std::optional<std::uint64_t> recorded_segment_count;
    std::optional<std::uint64_t> sample_frame_count;
    std::optional<std::string> capture_policy_id;
    std::optional<std::string> empty_reason_id;
    std::optional<std::string> presentation_id;
    std::optional<ProtocolObservationDiagnosticLogReference> adapter_diagnostic_log;
    friend bool operator==(const ProtocolObservationCaptureResult&, const ProtocolObservationCaptureResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationCaptureResult);
};

struct ProtocolObservationCaptureAttemptOutcome {
    Identifier result_kind_id;
    Identifier reason_id;
    std::uint64_t accepted_sample_count = 0;
    ProtocolPresentationPayload presentation;
    std::optional<ProtocolObservationDiagnosticLogReference> adapter_diagnostic_log;
    friend bool operator==(const ProtocolObservationCaptureAttemptOutcome&,
                           const ProtocolObservationCaptureAttemptOutcome&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationCaptureAttemptOutcome);
};

struct ProtocolObservationAdapterStopFailure {
    Identifier failure_class_id;
    std::optional<std::string> command_id;
    friend bool operator==(const ProtocolObservationAdapterStopFailure&,
                           const ProtocolObservationAdapterStopFailure&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterStopFailure);
};
