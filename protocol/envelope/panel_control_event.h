#pragma once
// A use of a panel control as the client submits it: the control it names,
// the kind of event, the value the control prepared, and the delegation or
// approval the user gave for it.  Also the user's answer to an interaction,
// which travels alone (answer_interaction) or as one of the event's values.

#include <optional>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_control_approvals.h"
#include "protocol/envelope/project_creation_action.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/envelope/panel_workflow_action.h"

// Parallel, position for position, to the variants of the event value.
PLORIMETH_ENUM(ProtocolPanelControlEventKind, answer_interaction, submit_workflow_action, submit_setup_action,
               submit_project_creation_action, submit_project_creation_effect_result, submit_control_authority_action);

struct InteractionAnswer {
    Identifier interaction_id;
    Identifier response_id;  // one of the responses the interaction offered
    friend bool operator==(const InteractionAnswer&, const InteractionAnswer&) = default;
    PLORIMETH_CODEC_TYPE(InteractionAnswer);
};

struct ProtocolInteractionAnswer {
    InteractionAnswer answer;
    friend bool operator==(const ProtocolInteractionAnswer&, const ProtocolInteractionAnswer&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolInteractionAnswer);
};

// Externally tagged; every variant carries its record, so a bare name never
// reads as a value.
struct ProtocolPanelControlEventValue {
    std::variant<ProtocolInteractionAnswer, ProtocolPanelWorkflowAction, ProtocolPanelSetupAction,
                 ProtocolProjectCreationAction, ProtocolProjectCreationEffectResult, ProtocolControlAuthorityAction>
        value;
    friend bool operator==(const ProtocolPanelControlEventValue&, const ProtocolPanelControlEventValue&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControlEventValue);
};

// Reading keeps the kind and the value as they stand: nothing here checks
// that the value's variant is the one the kind names, or that a kind which
// needs a value has one.  Whatever acts on an event must check that pairing
// first.
struct ProtocolPanelControlEvent {
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier control_id;
    ProtocolPanelControlEventKind event_kind = ProtocolPanelControlEventKind::answer_interaction;
    std::optional<ProtocolPanelControlEventValue> value;
    std::optional<ProtocolPanelControlDelegation> explicit_user_delegation;
    std::optional<ProtocolPanelControlApproval> explicit_user_approval;
    friend bool operator==(const ProtocolPanelControlEvent&, const ProtocolPanelControlEvent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelControlEvent);
};
