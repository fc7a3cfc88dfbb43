#pragma once
// The setup facts and guidance of the panel besides its readiness check: how
// the workspace was classified, the seed, the configuration and the first
// run, the result of a setup action, the controls worth running without
// asking, and whether preparing the application needs an agent.  Only
// written; an absent optional member is left out, except the application
// preparation's `detail`, which is written as null.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/command_result.h"

PLORIMETH_ENUM(ProtocolPanelSetupProjectClassification, no_workspace, empty_workspace, recognized_project,
               project_candidate, unsupported_layout, ambiguous_multi_project, unavailable);
PLORIMETH_ENUM(ProtocolPanelSetupSeedState, unknown, compatible, incompatible, incomplete, missing, unavailable);
PLORIMETH_ENUM(ProtocolPanelSetupConfigState, unknown, missing, invalid, action_required, ready, failed);
PLORIMETH_ENUM(ProtocolPanelSetupFirstRunState, unavailable, not_ready, required, pending, passed, failed);
PLORIMETH_ENUM(ProtocolPanelSetupRecommendedAutoActionConfidence, safe_to_auto_execute, user_should_confirm);

struct ProtocolPanelSetupProject {
    ProtocolPanelSetupProjectClassification classification = ProtocolPanelSetupProjectClassification::no_workspace;
    std::optional<std::string> workspace_id;
    std::optional<std::string> project_id;
    friend bool operator==(const ProtocolPanelSetupProject&, const ProtocolPanelSetupProject&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupProject);
};

struct ProtocolPanelSetupSeed {
    ProtocolPanelSetupSeedState state = ProtocolPanelSetupSeedState::unknown;
    std::optional<std::string> seed_id;
    std::optional<std::string> summary;
    friend bool operator==(const ProtocolPanelSetupSeed&, const ProtocolPanelSetupSeed&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupSeed);
};

struct ProtocolPanelSetupConfig {
    ProtocolPanelSetupConfigState state = ProtocolPanelSetupConfigState::unknown;
    std::optional<std::string> summary;
    friend bool operator==(const ProtocolPanelSetupConfig&, const ProtocolPanelSetupConfig&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupConfig);
};

struct ProtocolPanelSetupFirstRun {
    ProtocolPanelSetupFirstRunState state = ProtocolPanelSetupFirstRunState::unavailable;
    std::optional<std::string> summary;
    friend bool operator==(const ProtocolPanelSetupFirstRun&, const ProtocolPanelSetupFirstRun&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupFirstRun);
};

struct ProtocolPanelSetupActionResult {
    Identifier action_id;
    CommandResultClass result_class = CommandResultClass::accepted;
    std::string summary;
    std::optional<std::string> detail;
    std::optional<ObjectReference> recovery_reference;
    friend bool operator==(const ProtocolPanelSetupActionResult&, const ProtocolPanelSetupActionResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupActionResult);
};

struct ProtocolPanelSetupRecommendedAutoAction {
    Identifier control_id;
    ProtocolPanelSetupRecommendedAutoActionConfidence confidence =
        ProtocolPanelSetupRecommendedAutoActionConfidence::safe_to_auto_execute;
    std::optional<std::string> rationale;
    friend bool operator==(const ProtocolPanelSetupRecommendedAutoAction&,
                           const ProtocolPanelSetupRecommendedAutoAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupRecommendedAutoAction);
};

// `state` is free text, not a vocabulary.
struct ProtocolPanelApplicationPreparation {
    std::string state;
    bool agent_required = false;
    std::string summary;
    std::optional<std::string> detail;  // null when absent
    std::string agent_help_label;
    std::string agent_request;
    friend bool operator==(const ProtocolPanelApplicationPreparation&,
                           const ProtocolPanelApplicationPreparation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelApplicationPreparation);
};
