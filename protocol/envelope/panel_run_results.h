#pragma once
// How the panel's last workflow run ended and what each of its stages
// produced.  Only written.  The texts a producer left out stay out of the
// record as empty optionals; `reason`, `completed_at`, the evidence reference
// and a stage's `summary` are then null, the rest is left out.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/panel_hardware_readiness.h"
#include "protocol/envelope/stage_diagnostics.h"
#include "protocol/envelope/stage_results.h"
#include "protocol/envelope/workflow_vocabularies.h"

struct ProtocolPanelRunSummary {
    std::vector<Identifier> stage_kinds;  // left out when empty
    Identifier workflow_run_id;
    TerminalState terminal_state = TerminalState::completed;
    std::optional<std::string> reason;
    TerminalReasonSource reason_source = TerminalReasonSource::command;
    std::optional<std::string> completed_at;
    OrderingToken ordering_token;
    std::optional<ObjectReference> evidence_or_recovery_reference;
    friend bool operator==(const ProtocolPanelRunSummary&, const ProtocolPanelRunSummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelRunSummary);
};

struct ProtocolPanelStageResult {
    Identifier stage_id;
    Identifier stage_kind;
    StageResultStatus status = StageResultStatus::planned;
    std::optional<std::string> stage_adapter_display_name;           // left out when absent
    std::optional<std::string> summary;                              // null when absent
    std::optional<ProtocolPanelConsoleReference> console_reference;  // left out when absent
    std::optional<StageDiagnosticSummary> diagnostics;               // left out when absent
    OrderingToken ordering_token;
    friend bool operator==(const ProtocolPanelStageResult&, const ProtocolPanelStageResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageResult);
};
