#pragma once
// The setup part of the panel surface: everything that leads a user from an
// unprepared workspace to a first workflow run, in one record.  Only
// written.  Every optional member and every list but `diagnostics` is left
// out when absent or empty, so a bare bootstrap writes seven keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/control_plane/preparation.h"
#include "protocol/control_plane/target_action.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/envelope/panel_setup_facts.h"
#include "protocol/envelope/panel_setup_readiness.h"
#include "protocol/envelope/projection_envelope.h"
#include "protocol/presentation/presentation_records.h"

// `fact_id` and `state` are plain texts: neither is checked nor a vocabulary.
struct ProtocolPreparationFact {
    std::string fact_id;
    std::string state;
    std::string text;
    friend bool operator==(const ProtocolPreparationFact&, const ProtocolPreparationFact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPreparationFact);
};

// The flash and verify evidence come first on the wire, ahead of `control_id`.
struct ProtocolPreparationTask {
    std::optional<std::string> recorded_flash_run_id;
    std::vector<std::string> recorded_verify_peer_ids;
    Identifier control_id;
    std::string label;
    Identifier run_plan_id;
    bool configured = false;
    std::string agent_request;
    std::string connection_step;
    std::string ready_step;
    friend bool operator==(const ProtocolPreparationTask&, const ProtocolPreparationTask&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPreparationTask);
};

// Neither label known is written as `{}`.
struct ProtocolPanelSetupDisplayLabels {
    std::optional<ProtocolPresentationPayload> project_label;
    std::optional<ProtocolPresentationPayload> target_label;
    friend bool operator==(const ProtocolPanelSetupDisplayLabels&, const ProtocolPanelSetupDisplayLabels&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupDisplayLabels);
};

struct ProtocolPanelSetupBootstrap {
    std::optional<ProtocolPanelApplicationPreparation> application_preparation;
    bool initial_setup_pending = false;
    std::optional<std::string> initial_preparation_completion_id;
    std::optional<std::string> initial_preparation_completion_message;
    std::vector<ProtocolAvailableTargetAction> available_target_actions;
    std::optional<ProtocolPreparationReport> preparation_activity;  // the current report
    std::vector<ProtocolPreparationFact> preparation_facts;
    std::optional<std::string> preparation_next_step;
    std::vector<ProtocolPreparationTask> preparation_tasks;
    std::uint32_t contract_version = 0;
    Identifier state_id;
    ProtocolPanelSetupReadiness readiness = ProtocolPanelSetupReadiness::evaluating;
    std::optional<ProtocolPanelSetupReadinessEvidence> readiness_evidence;
    std::string headline;
    std::string summary;
    std::vector<ProtocolPanelSetupDiagnostic> diagnostics;  // `[]` when empty
    std::optional<ProtocolPanelSetupPrerequisites> prerequisites;
    std::optional<ProtocolPanelSetupProject> project;
    std::optional<ProtocolPanelSetupSeed> seed;
    std::optional<ProtocolPanelSetupConfig> config;
    std::optional<ProtocolPanelSetupFirstRun> first_run;
    std::optional<ProtocolPanelSetupActionResult> action_result;
    std::vector<ProtocolPanelSetupRecommendedAutoAction> recommended_auto_actions;
    std::vector<ProtocolPanelSetupActionControl> action_projection;
    std::vector<std::string> maintenance_control_ids;  // names of panel controls
    std::optional<ProtocolPanelSetupGuidance> recommended_action;
    std::optional<ProtocolPanelSetupGuidance> maintenance_request;
    std::optional<ProtocolPanelSetupGuidance> tool_assessment_request;
    std::optional<ProtocolPanelSetupGuidance> tools_remediation;
    std::optional<ProtocolPanelSetupDisplayLabels> display_labels;
    std::optional<TargetFamilyContext> target_family_context;
    friend bool operator==(const ProtocolPanelSetupBootstrap&, const ProtocolPanelSetupBootstrap&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSetupBootstrap);
};
