/*
 * Models the settings page as a tree of plain values that is filled completely and then written in
 * one go. The edit handle type ties it to the request side: a handle placed in a control here is
 * what a client sends back with a new value. History and intents come from the builds header and
 * hang off the surface as optional branches.
 */
#pragma once
// The settings of one workflow stage as the panel shows them: sections of
// labelled fields with the control that edits each, the stage's build
// history and build intents, and the texts of the build-method prompt.  Only
// written.  The history and the prompt texts come before `contract_version`;
// the compact text keeps that order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_settings_builds.h"
#include "protocol/envelope/panel_settings_edit.h"

// The four enums below are used as optionals on a field. An unset one drops its key and is not the
// same as sending the first name.
PLORIMETH_ENUM(ProtocolPanelSettingsDisplayTier, primary, advanced);
PLORIMETH_ENUM(ProtocolPanelSettingsValueRole, declared, observed);
PLORIMETH_ENUM(ProtocolPanelSettingsBadgePolicy, normal, suppress_default);
PLORIMETH_ENUM(ProtocolPanelSettingsEmptyState, show, fold);

struct ProtocolPanelSettingsOption {
    // The value and the label are separate texts, so compare or submit by `value` and show
    // `display_label`.
    std::string value;
    std::string display_label;
    friend bool operator==(const ProtocolPanelSettingsOption&, const ProtocolPanelSettingsOption&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsOption);
};

struct ProtocolPanelSettingsControl {
    // Defaults to a control that only displays and cannot be edited, so editing has to be switched
    // on explicitly.
    ProtocolPanelSettingsControlKind kind = ProtocolPanelSettingsControlKind::display;
    bool editable = false;
    std::vector<ProtocolPanelSettingsOption> options;
    // Independent of `editable`: the type allows one without the other, so set both together when
    // a field can be changed.
    std::optional<ProtocolPanelSettingsEditHandle> edit_handle;
    friend bool operator==(const ProtocolPanelSettingsControl&, const ProtocolPanelSettingsControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsControl);
};

struct ProtocolPanelSettingsField {
    std::string field_id;
    std::string display_label;
    std::optional<std::string> description;
    std::string display_value;
    std::optional<std::string> badge;
    std::optional<ProtocolPanelSettingsDisplayTier> display_tier;
    std::optional<ProtocolPanelSettingsValueRole> value_role;
    std::optional<ProtocolPanelSettingsBadgePolicy> badge_policy;
    std::optional<ProtocolPanelSettingsEmptyState> empty_state;
    // Always present, even for a field that is only shown; such a field keeps the default
    // `display` control.
    ProtocolPanelSettingsControl control;
    // Separate from `detail_values`: a field can report 12 items and list none, since the count is
    // not computed from the list.
    std::optional<std::uint32_t> item_count;  // a present 0 is written
    std::vector<std::string> detail_values;
    friend bool operator==(const ProtocolPanelSettingsField&, const ProtocolPanelSettingsField&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsField);
};

struct ProtocolPanelSettingsSection {
    // A validated identifier, while a field's id is plain text, matching `field_id` in the edit
    // handle.
    Identifier section_id;
    std::string display_label;
    std::optional<std::string> description;
    std::vector<ProtocolPanelSettingsField> fields;
    friend bool operator==(const ProtocolPanelSettingsSection&, const ProtocolPanelSettingsSection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsSection);
};

struct ProtocolPanelSettingsBuildMethodAuthoring {
    std::string display_label;
    std::string description;
    std::string agent_prompt;  // offered for copying
    std::string copy_label;
    std::string copied_label;
    friend bool operator==(const ProtocolPanelSettingsBuildMethodAuthoring&,
                           const ProtocolPanelSettingsBuildMethodAuthoring&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildMethodAuthoring);
};

struct ProtocolPanelSettingsSurface {
    // Absent drops the whole key. A present history with no builds still writes its labels and
    // nulls, so the two cases look different to a reader.
    std::optional<ProtocolPanelSettingsBuildHistory> build_history;
    std::optional<ProtocolPanelSettingsBuildMethodAuthoring> build_method_authoring;
    // Zero until set, and written regardless, so the code that builds the surface must assign the
    // version.
    std::uint32_t contract_version = 0;
    Identifier surface_id;
    // Plain optional text here, though the adapter selection handle holds its stage id as an
    // `Identifier`.
    std::optional<std::string> stage_id;
    std::optional<std::string> config_path;
    std::string display_label;
    std::optional<std::string> description;
    std::string advanced_fold_label;
    std::vector<ProtocolPanelSettingsSection> sections;
    std::optional<ProtocolPanelSettingsBuildIntents> build_intents;
    friend bool operator==(const ProtocolPanelSettingsSurface&, const ProtocolPanelSettingsSurface&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsSurface);
};
