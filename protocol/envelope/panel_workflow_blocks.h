#pragma once
// Which workflow block serves a stage (the selected one, or one whose use is
// suspended and why) and the stage adapters a person may choose among, with
// what each needs before it can be chosen.  Only written; no member is ever
// null.  A choice is sent back as the catalog's `handle` with an entry's
// `adapter_id`.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_settings_edit.h"
#include "protocol/presentation/compatibility.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/presentation/vocabularies.h"

PLORIMETH_ENUM(ProtocolPanelWorkflowBlockSelectionKind, fixed, default_, profile_opt_in, unregistered);
PLORIMETH_ENUM(ProtocolPanelStageAdapterNonSelectableReason, declared_conflict, structurally_unavailable,
               run_in_progress);

struct ProtocolPanelWorkflowBlock {
    Identifier workflow_block_id;
    std::string display_name;
    ProtocolPanelWorkflowBlockSelectionKind selection_kind = ProtocolPanelWorkflowBlockSelectionKind::fixed;
    std::optional<std::string> config_schema_ref;
    std::vector<std::string> example_refs;
    std::optional<std::string> selected_config_ref;
    // Plain texts here; an adapter entry names its missing requirements by identifier.
    std::vector<std::string> missing_config_requirements;
    friend bool operator==(const ProtocolPanelWorkflowBlock&, const ProtocolPanelWorkflowBlock&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelWorkflowBlock);
};

struct ProtocolPanelSuspendedWorkflowBlock {
    Identifier workflow_block_id;
    std::string display_name;
    ProtocolPanelWorkflowBlockSelectionKind selection_kind = ProtocolPanelWorkflowBlockSelectionKind::fixed;
    ProtocolPresentationPayload presentation;  // why its use is suspended
    ProtocolPresentationSeverity severity = ProtocolPresentationSeverity::info;
    friend bool operator==(const ProtocolPanelSuspendedWorkflowBlock&,
                           const ProtocolPanelSuspendedWorkflowBlock&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSuspendedWorkflowBlock);
};

struct ProtocolPanelStageAdapterPreparation {
    std::optional<std::string> control_id;  // the panel control of the preparation, when there is one
    bool chosen = false;
    ProtocolPresentationPayload chosen_label;
    ProtocolPresentationPayload summary;
    std::optional<ProtocolPresentationPayload> next_step;
    ProtocolPresentationPayload help;
    friend bool operator==(const ProtocolPanelStageAdapterPreparation&,
                           const ProtocolPanelStageAdapterPreparation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterPreparation);
};

struct ProtocolPanelStageAdapterEntry {
    Identifier adapter_id;
    Identifier workflow_block_id;
    std::string display_name;
    std::optional<std::string> description;
    ProtocolPanelWorkflowBlockSelectionKind selection_kind = ProtocolPanelWorkflowBlockSelectionKind::fixed;
    std::optional<std::string> config_schema_ref;
    std::vector<std::string> example_refs;
    std::vector<Identifier> configuration_requirements;
    std::vector<Identifier> missing_config_requirements;
    std::optional<ProtocolPanelSettingsEditHandle> configure_handle;  // edits the adapter's configuration
    std::optional<ProtocolPanelStageAdapterPreparation> preparation;
    bool structurally_available = false;
    bool selectable = false;
    std::optional<ProtocolPanelStageAdapterNonSelectableReason> non_selectable_reason;
    std::optional<ProtocolPresentationPayload> non_selectable_explanation;
    std::optional<CompatibilityDeclaration> compatibility;
    ProtocolCompatibilityAssessment compatibility_assessment;
    friend bool operator==(const ProtocolPanelStageAdapterEntry&, const ProtocolPanelStageAdapterEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterEntry);
};

struct ProtocolPanelStageAdapterCatalog {
    ProtocolPanelStageAdapterSelectionHandle handle;
    Identifier stage_id;
    Identifier stage_kind;
    std::optional<std::string> effective_selected_adapter_id;  // the entry in effect, when one is
    std::vector<ProtocolPanelStageAdapterEntry> entries;
    friend bool operator==(const ProtocolPanelStageAdapterCatalog&, const ProtocolPanelStageAdapterCatalog&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterCatalog);
};
