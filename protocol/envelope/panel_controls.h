#pragma once
// What the panel offers a person to act on: controls that submit a control
// event, interactions that wait for one of a fixed set of answers, and the
// presentation catalog answer.  Presence differs per key: in a control only
// `emphasis` and `value` are null when absent (the rest is left out); in an
// interaction every optional text is null.  A control is read back from an
// approval request's stored context: the members left out when absent are
// defaulted there, while `emphasis` and `value` keep their array positions,
// so only a full sixteen-element array reads.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/panel_control_event.h"
#include "protocol/envelope/workflow_vocabularies.h"
#include "protocol/presentation/presentation_records.h"

PLORIMETH_ENUM(ProtocolPanelControlKind, button);

struct ProtocolPanelControl {
    Identifier control_id;
    std::optional<Identifier> attached_workflow_item_id;  // left out when absent
    std::string label;
    std::optional<ProtocolPresentationPayload> label_presentation;  // left out when absent
    std::optional<InteractionResponseEmphasis> emphasis;            // null when absent
    ProtocolPanelControlKind kind = ProtocolPanelControlKind::button;
    bool enabled = false;
    bool hidden = false;
    bool delegation_eligible = false;
    bool approval_required = false;
    std::optional<std::string> approval_consequence;                     // left out when absent
    std::optional<ActionPendingState> pending_state;                     // left out when absent
    std::optional<std::string> reason_or_blocker;                        // left out when absent
    std::optional<RiskSafetyClassification> risk_safety_classification;  // left out when absent
    ProtocolPanelControlEventKind event_kind = ProtocolPanelControlEventKind::answer_interaction;
    std::optional<ProtocolPanelControlEventValue> value;  // null when absent
    friend bool operator==(const ProtocolPanelControl&, const ProtocolPanelControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControl);
};

struct ProtocolPanelInteraction {
    Identifier interaction_id;
    Identifier workflow_run_id;
    std::optional<std::string> stage_id;
    std::string prompt;
    std::optional<std::string> title;
    std::optional<std::string> headline;
    std::optional<std::string> status_label;
    std::optional<std::string> expected_observation;
    std::vector<std::string> helper_lines;
    std::vector<InteractionResponse> allowed_responses;
    friend bool operator==(const ProtocolPanelInteraction&, const ProtocolPanelInteraction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelInteraction);
};

struct ProtocolPresentationCatalog {
    std::vector<ProtocolPresentationObject> objects;
    friend bool operator==(const ProtocolPresentationCatalog&, const ProtocolPresentationCatalog&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationCatalog);
};
