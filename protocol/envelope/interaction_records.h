#pragma once
// An interaction as the read model shows it: the answers that may be given,
// the texts that present it, and the interaction as a projection lists it or
// an event announces it.  Only written.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/workflow_vocabularies.h"

struct InteractionResponse {
    std::string response_id;
    std::string label;
    std::optional<InteractionResponseEmphasis> emphasis;
    std::optional<RiskSafetyClassification> risk_safety_classification;
    // Left out when absent, where a blocker policy writes null.
    std::optional<bool> approval_required;
    friend bool operator==(const InteractionResponse&, const InteractionResponse&) = default;
    PLORIMETH_CODEC_TYPE(InteractionResponse);
};

struct InteractionPresentation {
    std::optional<std::string> title;
    std::optional<std::string> headline;
    std::optional<std::string> status_label;
    std::optional<std::string> expected_observation;
    std::vector<std::string> helper_lines;
    friend bool operator==(const InteractionPresentation&, const InteractionPresentation&) = default;
    PLORIMETH_CODEC_TYPE(InteractionPresentation);
};

struct VisibleInteraction {
    std::string interaction_id;
    std::string prompt;
    std::optional<InteractionPresentation> presentation;
    std::vector<InteractionResponse> allowed_responses;
    std::optional<std::string> selected_response_id;
    ObjectReference correlation_target;
    std::optional<ObjectReference> stage_reference;
    std::optional<TraceContext> trace_context;
    friend bool operator==(const VisibleInteraction&, const VisibleInteraction&) = default;
    PLORIMETH_CODEC_TYPE(VisibleInteraction);
};

struct InteractionRequest {
    std::string interaction_id;
    std::string workflow_run_id;
    std::optional<std::string> stage_id;
    std::string prompt;
    std::optional<InteractionPresentation> presentation;
    std::vector<InteractionResponse> allowed_responses;
    friend bool operator==(const InteractionRequest&, const InteractionRequest&) = default;
    PLORIMETH_CODEC_TYPE(InteractionRequest);
};
