/*
 * Ties the members of the project-creation records and the panel's workflow context to their keys.
 * The surface is the outer record: it carries the host facts, actions, blockers, controls, file
 * plans and client effects, and a plan in turn carries its entries and the state it expects to
 * find. Two rules hold throughout: an optional member with no value leaves its key out, and a list
 * is required, so an empty one is still written. Moving a member from required to optional
 * therefore changes what receivers can rely on.
 */
#include "protocol/envelope/project_creation_surface.h"

#include "protocol/codec/declare.h"

// Only written.  The records still get readers from their declarations,
// which the writers' tests use to read back what was written.

PLORIMETH_RECORD(ProtocolProjectCreationBlocker, required("blocker_id", &T::blocker_id), required("code", &T::code),
                 required("severity", &T::severity),
                 optional("safety_classification", &T::safety_classification, WriteRule::omit_absent),
                 required("presentation", &T::presentation),
                 optional("related_action_id", &T::related_action_id, WriteRule::omit_absent),
                 optional("related_path_ref", &T::related_path_ref, WriteRule::omit_absent),
                 required("recoverable", &T::recoverable));

// Nothing here ties the content and source keys to the operation, so the producer must supply what
// each operation needs. A create_directory entry with no optional data has five keys: entry_id,
// operation, relative_path, overwrite_policy and executable.
PLORIMETH_RECORD(ProtocolWorkspaceFilePlanEntry, required("entry_id", &T::entry_id),
                 required("operation", &T::operation), required("relative_path", &T::relative_path),
                 optional("content_ref", &T::content_ref, WriteRule::omit_absent),
                 optional("content_sha256", &T::content_sha256, WriteRule::omit_absent),
                 optional("source_asset_ref", &T::source_asset_ref, WriteRule::omit_absent),
                 required("overwrite_policy", &T::overwrite_policy), required("executable", &T::executable),
                 optional("presentation", &T::presentation, WriteRule::omit_absent));

// must_exist is written even when false, because false is itself a demand: the path has to be
// absent. The hash is independent of it here.
PLORIMETH_RECORD(ProtocolWorkspaceFilePlanExpectedState, required("relative_path", &T::relative_path),
                 required("must_exist", &T::must_exist), optional("sha256", &T::sha256, WriteRule::omit_absent));

// The boolean preview_required and the safety_policy are separate keys that may differ: a
// create_only plan can still ask for a preview. Only source_project_ref can be missing.
PLORIMETH_RECORD(ProtocolWorkspaceFilePlan, required("plan_id", &T::plan_id),
                 required("provider_identity", &T::provider_identity), required("plan_kind", &T::plan_kind),
                 required("target_root_ref", &T::target_root_ref),
                 optional("source_project_ref", &T::source_project_ref, WriteRule::omit_absent),
                 required("safety_policy", &T::safety_policy), required("preview_required", &T::preview_required),
                 required("confirmation_policy", &T::confirmation_policy), required("entries", &T::entries),
                 required("expected_existing_state", &T::expected_existing_state),
                 required("presentation", &T::presentation));

// The request repeats the surface's identifier and revision as plain text, so it names its surface
// even when read by itself; nothing here compares them with the surface that carries it. The
// payload is one string to this record, so its inner form is not checked.
PLORIMETH_RECORD(ProtocolProjectCreationClientEffectRequest, required("effect_request_id", &T::effect_request_id),
                 required("surface_id", &T::surface_id), required("surface_revision", &T::surface_revision),
                 optional("control_id", &T::control_id, WriteRule::omit_absent),
                 required("action_attempt_id", &T::action_attempt_id), required("effect_kind", &T::effect_kind),
                 required("label", &T::label), required("reason", &T::reason),
                 required("risk_classification", &T::risk_classification),
                 required("confirmation_policy", &T::confirmation_policy), required("payload", &T::payload));

// The optional booleans have three states: true, false and unknown. A selected_root_is_empty of
// false is written and says the folder has contents, while a missing key says nothing was
// established. With no root selected and no other facts, three keys remain: fact_revision,
// workspace_roots and selected_root_exists.
PLORIMETH_RECORD(ProtocolHostWorkspaceFacts, required("fact_revision", &T::fact_revision),
                 required("workspace_roots", &T::workspace_roots),
                 optional("selected_root", &T::selected_root, WriteRule::omit_absent),
                 required("selected_root_exists", &T::selected_root_exists),
                 optional("selected_root_is_empty", &T::selected_root_is_empty, WriteRule::omit_absent),
                 optional("selected_root_is_writable", &T::selected_root_is_writable, WriteRule::omit_absent),
                 optional("selected_root_visible_name", &T::selected_root_visible_name, WriteRule::omit_absent),
                 optional("selected_root_case_normalized", &T::selected_root_case_normalized, WriteRule::omit_absent),
                 optional("user_selected_folder", &T::user_selected_folder, WriteRule::omit_absent),
                 optional("host_platform", &T::host_platform, WriteRule::omit_absent));

// The enabled, hidden and primary flags are independent and start false, and a disabled action is
// not made to carry a reason. required_client_effects lists kinds of effect only; the full
// requests, with their labels and payloads, are in the surface's client_effects.
PLORIMETH_RECORD(ProtocolProjectCreationCandidateAction, required("action_id", &T::action_id),
                 required("action_kind", &T::action_kind), required("label", &T::label),
                 required("summary", &T::summary), optional("guidance", &T::guidance, WriteRule::omit_absent),
                 required("enabled", &T::enabled), required("hidden", &T::hidden), required("primary", &T::primary),
                 optional("reason_or_blocker", &T::reason_or_blocker, WriteRule::omit_absent),
                 required("risk_classification", &T::risk_classification),
                 optional("safety_classification", &T::safety_classification, WriteRule::omit_absent),
                 required("confirmation_policy", &T::confirmation_policy),
                 optional("control_id", &T::control_id, WriteRule::omit_absent),
                 required("required_client_effects", &T::required_client_effects),
                 optional("file_plan_id", &T::file_plan_id, WriteRule::omit_absent),
                 optional("source_ref", &T::source_ref, WriteRule::omit_absent),
                 optional("target_ref", &T::target_ref, WriteRule::omit_absent));

// The host facts and the reference to them are separate optionals, so neither, either or both may
// appear. Thirteen of the seventeen keys are required, the seven lists among them. A
// classification left unset goes out as runtime_missing.
PLORIMETH_RECORD(ProtocolProjectCreationSurface, required("surface_id", &T::surface_id),
                 required("surface_revision", &T::surface_revision), required("classification", &T::classification),
                 required("classification_presentation", &T::classification_presentation),
                 required("headline", &T::headline), required("summary", &T::summary),
                 optional("host_workspace_facts", &T::host_workspace_facts, WriteRule::omit_absent),
                 optional("host_workspace_facts_ref", &T::host_workspace_facts_ref, WriteRule::omit_absent),
                 optional("provider_identity", &T::provider_identity, WriteRule::omit_absent),
                 optional("source_project_ref", &T::source_project_ref, WriteRule::omit_absent),
                 required("candidate_actions", &T::candidate_actions), required("blockers", &T::blockers),
                 required("controls", &T::controls), required("file_plans", &T::file_plans),
                 required("client_effects", &T::client_effects), required("raw_fact_refs", &T::raw_fact_refs),
                 required("detail_refs", &T::detail_refs));

// Only projection_kind is sure to be present; a context built with defaults is written as that one
// key, holding runtime_unavailable.
PLORIMETH_RECORD(ProtocolPanelWorkflowContext, required("projection_kind", &T::projection_kind),
                 optional("workspace_id", &T::workspace_id, WriteRule::omit_absent),
                 optional("project_id", &T::project_id, WriteRule::omit_absent),
                 optional("target_family_context", &T::target_family_context, WriteRule::omit_absent),
                 optional("current_workflow_run_id", &T::current_workflow_run_id, WriteRule::omit_absent));
