#pragma once
// The setup and control-authority actions a client submits inside a panel
// control event, the connection requirement a workflow action reports as
// still unassigned, and who holds control of the panel; and, only written,
// the setup controls and guidance the panel offers for those actions.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "protocol/presentation/presentation_records.h"

PLORIMETH_ENUM(ProtocolPanelSetupActionKind, refresh_readiness, select_existing_host_tool_root, initialize_setup,
               request_first_workflow_run, other);

// How far a setup action reaches, from reading only to touching hardware.
PLORIMETH_ENUM(ProtocolPanelSetupActionMutationBoundary, read_only, client_effect, setup_mutation, workflow_request,
               hardware_facing);

PLORIMETH_ENUM(ProtocolControlAuthorityTransitionKind, operator_handoff_to_assistant, agent_surrender_to_direct_control,
               operator_takeover_to_direct_control);

struct ProtocolPanelSetupAction {
    Identifier action_id;
    OrderingToken setup_state_id;
    CommandKind command_kind;
    ObjectReference correlation_target;
    std::optional<ProtocolPanelSetupActionKind> action_kind;
    std::optional<ProtocolPanelSetupActionMutationBoundary> mutation_boundary;
    friend bool operator==(const ProtocolPanelSetupAction&, const ProtocolPanelSetupAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupAction);
};

struct ProtocolControlAuthorityAction {
    Identifier action_id;
    ProtocolControlAuthorityTransitionKind transition =
        ProtocolControlAuthorityTransitionKind::operator_handoff_to_assistant;
    friend bool operator==(const ProtocolControlAuthorityAction&, const ProtocolControlAuthorityAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolControlAuthorityAction);
};

struct ProtocolPanelMissingConnectionAssignment {
    Identifier requirement_id;
    std::string guidance;  // the empty text included
    friend bool operator==(const ProtocolPanelMissingConnectionAssignment&,
                           const ProtocolPanelMissingConnectionAssignment&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelMissingConnectionAssignment);
};

// Only ever written: the panel surface and the access catalog report it.
struct ProtocolControlAuthorityState {
    ProtocolControlAuthority authority = ProtocolControlAuthority::direct_control;
    friend bool operator==(const ProtocolControlAuthorityState&, const ProtocolControlAuthorityState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolControlAuthorityState);
};

// One control of the setup panel; every key is always written.
struct ProtocolPanelSetupActionControl {
    Identifier control_id;
    Identifier action_id;
    ProtocolPanelSetupActionKind action_kind = ProtocolPanelSetupActionKind::refresh_readiness;
    bool enabled = false;
    bool hidden = false;
    RiskSafetyClassification risk_classification = RiskSafetyClassification::read_only_inspect;
    ProtocolPanelSetupActionMutationBoundary mutation_boundary = ProtocolPanelSetupActionMutationBoundary::read_only;
    friend bool operator==(const ProtocolPanelSetupActionControl&, const ProtocolPanelSetupActionControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupActionControl);
};

// `control_id` names the control that carries the guidance out, if any.
struct ProtocolPanelSetupGuidance {
    ProtocolPresentationPayload presentation;
    std::optional<std::string> guidance;
    std::optional<std::string> control_id;
    std::optional<std::string> detail;
    friend bool operator==(const ProtocolPanelSetupGuidance&, const ProtocolPanelSetupGuidance&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupGuidance);
};
