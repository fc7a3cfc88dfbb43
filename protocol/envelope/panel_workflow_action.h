#pragma once
// A workflow action as a panel control offers it and the client submits it,
// with what the panel knows of the resident stage plan's connections and
// settings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/panel_setup_actions.h"

struct ProtocolPanelFlashAssignment {
    Identifier requirement_id;
    Identifier assignment_id;
    std::uint64_t revision = 0;
    ConnectionStableIdentity endpoint;
    std::optional<std::string> label;  // written as null when absent
    friend bool operator==(const ProtocolPanelFlashAssignment&, const ProtocolPanelFlashAssignment&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelFlashAssignment);
};

struct ProtocolPanelRequiredSettingsChoice {
    Identifier field_id;
    std::string guidance;  // the empty text included
    friend bool operator==(const ProtocolPanelRequiredSettingsChoice&,
                           const ProtocolPanelRequiredSettingsChoice&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelRequiredSettingsChoice);
};

// The optional flash assignment comes first, before the action's identity.
struct ProtocolPanelWorkflowAction {
    std::optional<ProtocolPanelFlashAssignment> flash_assignment;
    Identifier action_id;
    CommandKind command_kind;
    ObjectReference correlation_target;
    std::optional<Identifier> resident_stage_plan_id;
    std::vector<ProtocolPanelMissingConnectionAssignment> missing_connection_assignments;
    std::optional<ProtocolPanelRequiredSettingsChoice> required_settings_choice;
    friend bool operator==(const ProtocolPanelWorkflowAction&, const ProtocolPanelWorkflowAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelWorkflowAction);
};
