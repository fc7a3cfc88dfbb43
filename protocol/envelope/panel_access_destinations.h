#pragma once
// The semantic destinations the resident access catalog lists besides its
// reads, actions and controls: settings fields with their edit handles, stage
// adapter selections, and operations fenced by the connection authority.
// Only written.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/operation_kind.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/envelope/panel_settings_edit.h"
#include "protocol/envelope/panel_workflow_blocks.h"

PLORIMETH_ENUM(ProtocolResidentStageAdapterSelectionAuthority, current_control_authority);

// An unavailable field may say why, as its last key.
struct ProtocolResidentAccessSettingsFieldEntry {
    Identifier semantic_destination_id;
    Identifier settings_surface_id;
    Identifier surface_id;
    std::string field_id;
    std::string display_label;
    ProtocolPanelSettingsEditHandle edit_handle;
    bool available_to_connection = false;
    std::optional<std::string> unavailable_reason;
    friend bool operator==(const ProtocolResidentAccessSettingsFieldEntry&,
                           const ProtocolResidentAccessSettingsFieldEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessSettingsFieldEntry);
};

struct ProtocolResidentAccessStageAdapterSelectionEntry {
    Identifier semantic_destination_id;
    ProtocolPanelStageAdapterCatalog catalog;
    ProtocolResidentStageAdapterSelectionAuthority authority =
        ProtocolResidentStageAdapterSelectionAuthority::current_control_authority;
    friend bool operator==(const ProtocolResidentAccessStageAdapterSelectionEntry&,
                           const ProtocolResidentAccessStageAdapterSelectionEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessStageAdapterSelectionEntry);
};

struct ProtocolResidentAccessFencedAuthorityOperationEntry {
    Identifier semantic_destination_id;
    std::optional<std::string> role_id;
    Identifier action_id;
    Identifier control_id;
    ProtocolOperationKind operation_kind{};
    ConnectionAuthorityAssignmentControl control;
    ConnectionPresentationReference presentation;
    std::optional<ConnectionPresentationReference> blocker_presentation;
    bool available_to_connection = false;
    friend bool operator==(const ProtocolResidentAccessFencedAuthorityOperationEntry&,
                           const ProtocolResidentAccessFencedAuthorityOperationEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessFencedAuthorityOperationEntry);
};
