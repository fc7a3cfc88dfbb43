#pragma once
// What the display surface says about each connection channel (a card with
// its state, cause, explaining texts and one next action) and which
// configuration is in effect, key by key with where each value came from.
// Only written.  A card action's `control_id` is null when the action has no
// control; everything else optional is left out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/presentation/vocabularies.h"

PLORIMETH_ENUM(ProtocolPanelEffectiveConfigSource, runtime_default, runtime_derived, profile, project_config);
PLORIMETH_ENUM(ProtocolPanelEffectiveConfigValueKind, scalar, list_summary, map_summary);

struct ProtocolPanelPresentation {
    Identifier presentation_id;
    std::vector<ProtocolPresentationSubstitution> substitutions;
    friend bool operator==(const ProtocolPanelPresentation&, const ProtocolPanelPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelPresentation);
};

struct ProtocolPanelChannelCardAction {
    Identifier action_code;
    ProtocolPanelPresentation presentation;
    bool enabled = false;
    std::optional<std::string> control_id;  // the panel control that performs it; null when none
    friend bool operator==(const ProtocolPanelChannelCardAction&, const ProtocolPanelChannelCardAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelChannelCardAction);
};

struct ProtocolPanelChannelCard {
    std::uint32_t contract_version = 0;
    Identifier card_id;
    std::optional<std::string> project_id;
    Identifier role_id;
    Identifier channel_id;
    Identifier state_code;
    Identifier cause_code;
    ProtocolPanelPresentation primary_presentation;
    std::vector<ProtocolPanelPresentation> secondary_presentations;
    std::vector<ProtocolPanelPresentation> detail_presentations;
    std::optional<ProtocolPanelChannelCardAction> next_action;
    friend bool operator==(const ProtocolPanelChannelCard&, const ProtocolPanelChannelCard&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelChannelCard);
};

struct ProtocolPanelEffectiveConfigField {
    std::string field_key;
    ProtocolPanelEffectiveConfigValueKind value_kind = ProtocolPanelEffectiveConfigValueKind::scalar;
    std::string value_summary;
    ProtocolPanelEffectiveConfigSource source = ProtocolPanelEffectiveConfigSource::runtime_default;
    std::optional<std::uint32_t> item_count;  // items of a list or map value; a present 0 is written
    std::vector<std::string> detail_keys;
    friend bool operator==(const ProtocolPanelEffectiveConfigField&,
                           const ProtocolPanelEffectiveConfigField&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelEffectiveConfigField);
};

struct ProtocolPanelEffectiveConfigSection {
    Identifier section_id;
    std::vector<ProtocolPanelEffectiveConfigField> fields;
    friend bool operator==(const ProtocolPanelEffectiveConfigSection&,
                           const ProtocolPanelEffectiveConfigSection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelEffectiveConfigSection);
};

struct ProtocolPanelEffectiveConfig {
    std::uint32_t contract_version = 0;
    std::optional<std::string> config_path;
    std::vector<ProtocolPanelEffectiveConfigSection> sections;
    friend bool operator==(const ProtocolPanelEffectiveConfig&, const ProtocolPanelEffectiveConfig&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelEffectiveConfig);
};
