#pragma once
// What the project-creation surface shows: how the workspace is classified,
// the facts the host reported about it, the actions on offer, what blocks
// them, the file plans an action would carry out and the client effects it
// needs; and the workflow context, which says what view of the workflow the
// panel shows and for what.  All of it is only written, inside the panel
// surface; keys marked "left out when absent" are omitted, never written as
// null.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/projection_envelope.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "protocol/envelope/workflow_vocabularies.h"
#include "protocol/envelope/project_creation_action.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/presentation/vocabularies.h"

PLORIMETH_ENUM(ProtocolProjectCreationClassification, runtime_missing, runtime_unreachable, empty_workspace,
               non_empty_unrecognized_workspace, recognized_workflow_workspace, target_candidate_source_project,
               migration_candidate, unsafe_target_root, ambiguous_workspace, blocked);
PLORIMETH_ENUM(ProtocolProjectCreationConfirmationPolicy, not_required, confirm_before_apply, confirm_dangerous);
PLORIMETH_ENUM(ProtocolWorkspaceFilePlanKind, bootstrap_new_workflow, migrate_existing_source, adopt_compatible_project,
               repair_provider_state);
// "preview_required" here is a policy name, unrelated to the plan's boolean
// key of the same spelling.
PLORIMETH_ENUM(ProtocolWorkspaceFilePlanSafetyPolicy, create_only, preview_required, fail_on_overwrite,
               hash_matched_updates_only);
PLORIMETH_ENUM(ProtocolWorkspaceFilePlanEntryOperation, create_directory, write_file, copy_provider_asset,
               copy_source_file, update_file_if_hash_matches, write_vscode_setting);
PLORIMETH_ENUM(ProtocolWorkspaceFilePlanOverwritePolicy, must_not_exist, replace_provider_owned, hash_must_match);
PLORIMETH_ENUM(ProtocolProjectCreationClientEffectKind, choose_folder, choose_file, apply_workspace_file_plan,
               open_workspace_window, write_workspace_setting, clipboard);

struct ProtocolProjectCreationBlocker {
    std::string blocker_id;
    std::string code;
    ProtocolPresentationSeverity severity = ProtocolPresentationSeverity::info;
    std::optional<ProtocolPresentationSafetyClassification> safety_classification;  // left out when absent
    ProtocolPresentationPayload presentation;
    std::optional<std::string> related_action_id;     // left out when absent
    std::optional<ObjectReference> related_path_ref;  // left out when absent
    bool recoverable = false;
    friend bool operator==(const ProtocolProjectCreationBlocker&, const ProtocolProjectCreationBlocker&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationBlocker);
};

struct ProtocolWorkspaceFilePlanEntry {
    std::string entry_id;
    ProtocolWorkspaceFilePlanEntryOperation operation = ProtocolWorkspaceFilePlanEntryOperation::create_directory;
    std::string relative_path;
    std::optional<ObjectReference> content_ref;       // left out when absent
    std::optional<std::string> content_sha256;        // left out when absent
    std::optional<ObjectReference> source_asset_ref;  // left out when absent
    ProtocolWorkspaceFilePlanOverwritePolicy overwrite_policy =
        ProtocolWorkspaceFilePlanOverwritePolicy::must_not_exist;
    bool executable = false;
    std::optional<ProtocolPresentationPayload> presentation;  // left out when absent
    friend bool operator==(const ProtocolWorkspaceFilePlanEntry&, const ProtocolWorkspaceFilePlanEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolWorkspaceFilePlanEntry);
};

// A path that must, or must not, exist before a plan runs.
struct ProtocolWorkspaceFilePlanExpectedState {
    std::string relative_path;
    bool must_exist = false;
    std::optional<std::string> sha256;  // left out when absent
    friend bool operator==(const ProtocolWorkspaceFilePlanExpectedState&,
                           const ProtocolWorkspaceFilePlanExpectedState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolWorkspaceFilePlanExpectedState);
};

struct ProtocolWorkspaceFilePlan {
    std::string plan_id;
    std::string provider_identity;
    ProtocolWorkspaceFilePlanKind plan_kind = ProtocolWorkspaceFilePlanKind::bootstrap_new_workflow;
    ObjectReference target_root_ref;
    std::optional<ObjectReference> source_project_ref;  // left out when absent
    ProtocolWorkspaceFilePlanSafetyPolicy safety_policy = ProtocolWorkspaceFilePlanSafetyPolicy::create_only;
    bool preview_required = false;
    ProtocolProjectCreationConfirmationPolicy confirmation_policy =
        ProtocolProjectCreationConfirmationPolicy::not_required;
    std::vector<ProtocolWorkspaceFilePlanEntry> entries;                          // always written, [] included
    std::vector<ProtocolWorkspaceFilePlanExpectedState> expected_existing_state;  // always written
    ProtocolPresentationPayload presentation;
    friend bool operator==(const ProtocolWorkspaceFilePlan&, const ProtocolWorkspaceFilePlan&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolWorkspaceFilePlan);
};

struct ProtocolProjectCreationClientEffectRequest {
    std::string effect_request_id;
    std::string surface_id;
    std::string surface_revision;
    std::optional<std::string> control_id;  // left out when absent
    std::string action_attempt_id;
    ProtocolProjectCreationClientEffectKind effect_kind = ProtocolProjectCreationClientEffectKind::choose_folder;
    ProtocolPresentationPayload label;
    ProtocolPresentationPayload reason;
    RiskSafetyClassification risk_classification = RiskSafetyClassification::read_only_inspect;
    ProtocolProjectCreationConfirmationPolicy confirmation_policy =
        ProtocolProjectCreationConfirmationPolicy::not_required;
    std::string payload;  // the effect's data as text
    friend bool operator==(const ProtocolProjectCreationClientEffectRequest&,
                           const ProtocolProjectCreationClientEffectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationClientEffectRequest);
};

// What the host reported about the workspace; every fact it could not
// establish is left out rather than guessed.
struct ProtocolHostWorkspaceFacts {
    std::string fact_revision;
    std::vector<std::string> workspace_roots;
    std::optional<std::string> selected_root;
    bool selected_root_exists = false;
    std::optional<bool> selected_root_is_empty;
    std::optional<bool> selected_root_is_writable;
    std::optional<std::string> selected_root_visible_name;
    std::optional<std::string> selected_root_case_normalized;
    std::optional<std::string> user_selected_folder;
    std::optional<std::string> host_platform;
    friend bool operator==(const ProtocolHostWorkspaceFacts&, const ProtocolHostWorkspaceFacts&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolHostWorkspaceFacts);
};

struct ProtocolProjectCreationCandidateAction {
    std::string action_id;
    ProtocolProjectCreationActionKind action_kind = ProtocolProjectCreationActionKind::create_here;
    ProtocolPresentationPayload label;
    ProtocolPresentationPayload summary;
    std::optional<ProtocolPresentationPayload> guidance;  // left out when absent
    bool enabled = false;
    bool hidden = false;
    bool primary = false;
    std::optional<ProtocolPresentationPayload> reason_or_blocker;  // left out when absent
    RiskSafetyClassification risk_classification = RiskSafetyClassification::read_only_inspect;
    std::optional<ProtocolPresentationSafetyClassification> safety_classification;  // left out when absent
    ProtocolProjectCreationConfirmationPolicy confirmation_policy =
        ProtocolProjectCreationConfirmationPolicy::not_required;
    std::optional<std::string> control_id;  // left out when absent
    std::vector<ProtocolProjectCreationClientEffectKind> required_client_effects;
    std::optional<std::string> file_plan_id;    // names a plan by its plan_id; left out when absent
    std::optional<ObjectReference> source_ref;  // left out when absent
    std::optional<ObjectReference> target_ref;  // left out when absent
    friend bool operator==(const ProtocolProjectCreationCandidateAction&,
                           const ProtocolProjectCreationCandidateAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationCandidateAction);
};

// Actions and effects name the surface's controls and plans by identifier;
// the writer checks none of these names.  All seven lists are written, also
// when empty.
struct ProtocolProjectCreationSurface {
    Identifier surface_id;
    OrderingToken surface_revision;
    ProtocolProjectCreationClassification classification = ProtocolProjectCreationClassification::runtime_missing;
    ProtocolPresentationPayload classification_presentation;
    ProtocolPresentationPayload headline;
    ProtocolPresentationPayload summary;
    std::optional<ProtocolHostWorkspaceFacts> host_workspace_facts;
    std::optional<std::string> host_workspace_facts_ref;
    std::optional<std::string> provider_identity;
    std::optional<ObjectReference> source_project_ref;
    std::vector<ProtocolProjectCreationCandidateAction> candidate_actions;
    std::vector<ProtocolProjectCreationBlocker> blockers;
    std::vector<ProtocolPanelControl> controls;
    std::vector<ProtocolWorkspaceFilePlan> file_plans;
    std::vector<ProtocolProjectCreationClientEffectRequest> client_effects;
    std::vector<ObjectReference> raw_fact_refs;
    std::vector<ObjectReference> detail_refs;
    friend bool operator==(const ProtocolProjectCreationSurface&, const ProtocolProjectCreationSurface&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationSurface);
};

struct ProtocolPanelWorkflowContext {
    ProjectionViewCategory projection_kind = ProjectionViewCategory::runtime_unavailable;
    std::optional<std::string> workspace_id;
    std::optional<std::string> project_id;
    std::optional<TargetFamilyContext> target_family_context;
    std::optional<std::string> current_workflow_run_id;
    friend bool operator==(const ProtocolPanelWorkflowContext&, const ProtocolPanelWorkflowContext&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelWorkflowContext);
};
