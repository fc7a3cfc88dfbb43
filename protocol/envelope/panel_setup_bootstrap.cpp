/*
 * Ties the members of the setup records to their wire keys and states what becomes of each when it
 * holds nothing. The lists run in wire order, so moving an entry moves its key. Required entries
 * are written whatever they hold, optional ones marked omit_absent vanish when disengaged, and
 * lists marked omit_empty vanish when they have no items. The bootstrap at the end nests the
 * facts, tasks and display labels declared above it, along with records from the setup facts and
 * readiness sources.
 */
#include "protocol/envelope/panel_setup_bootstrap.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPreparationFact, required("fact_id", &T::fact_id), required("state", &T::state),
                 required("text", &T::text));

// A task with no recorded evidence begins at `control_id` and has seven keys. One recorded peer
// puts `recorded_verify_peer_ids` in front and makes it eight, so the first key is not fixed. A
// run id that is present but empty still counts as present and keeps its key.
PLORIMETH_RECORD(ProtocolPreparationTask,
                 optional("recorded_flash_run_id", &T::recorded_flash_run_id, WriteRule::omit_absent),
                 defaulted("recorded_verify_peer_ids", &T::recorded_verify_peer_ids, WriteRule::omit_empty),
                 required("control_id", &T::control_id), required("label", &T::label),
                 required("run_plan_id", &T::run_plan_id), required("configured", &T::configured),
                 required("agent_request", &T::agent_request), required("connection_step", &T::connection_step),
                 required("ready_step", &T::ready_step));

// The bootstrap can lack labels in two ways: a disengaged `display_labels` leaves no key there,
// while an engaged one with neither label still leaves an empty object.
PLORIMETH_RECORD(ProtocolPanelSetupDisplayLabels, optional("project_label", &T::project_label, WriteRule::omit_absent),
                 optional("target_label", &T::target_label, WriteRule::omit_absent));

// In a bare bootstrap the eight other entries ahead of `contract_version` drop out, so the keys
// start with `initial_setup_pending` and go straight on to `contract_version`. `diagnostics` is a
// list declared as required, which is why it stays as `[]` where the other lists disappear.
PLORIMETH_RECORD(
    ProtocolPanelSetupBootstrap,
    optional("application_preparation", &T::application_preparation, WriteRule::omit_absent),
    required("initial_setup_pending", &T::initial_setup_pending),
    optional("initial_preparation_completion_id", &T::initial_preparation_completion_id, WriteRule::omit_absent),
    optional("initial_preparation_completion_message", &T::initial_preparation_completion_message,
             WriteRule::omit_absent),
    defaulted("available_target_actions", &T::available_target_actions, WriteRule::omit_empty),
    optional("preparation_activity", &T::preparation_activity, WriteRule::omit_absent),
    defaulted("preparation_facts", &T::preparation_facts, WriteRule::omit_empty),
    optional("preparation_next_step", &T::preparation_next_step, WriteRule::omit_absent),
    defaulted("preparation_tasks", &T::preparation_tasks, WriteRule::omit_empty),
    required("contract_version", &T::contract_version), required("state_id", &T::state_id),
    required("readiness", &T::readiness),
    optional("readiness_evidence", &T::readiness_evidence, WriteRule::omit_absent), required("headline", &T::headline),
    required("summary", &T::summary), required("diagnostics", &T::diagnostics),
    optional("prerequisites", &T::prerequisites, WriteRule::omit_absent),
    optional("project", &T::project, WriteRule::omit_absent), optional("seed", &T::seed, WriteRule::omit_absent),
    optional("config", &T::config, WriteRule::omit_absent),
    optional("first_run", &T::first_run, WriteRule::omit_absent),
    optional("action_result", &T::action_result, WriteRule::omit_absent),
    defaulted("recommended_auto_actions", &T::recommended_auto_actions, WriteRule::omit_empty),
    defaulted("action_projection", &T::action_projection, WriteRule::omit_empty),
    defaulted("maintenance_control_ids", &T::maintenance_control_ids, WriteRule::omit_empty),
    optional("recommended_action", &T::recommended_action, WriteRule::omit_absent),
    optional("maintenance_request", &T::maintenance_request, WriteRule::omit_absent),
    optional("tool_assessment_request", &T::tool_assessment_request, WriteRule::omit_absent),
    optional("tools_remediation", &T::tools_remediation, WriteRule::omit_absent),
    optional("display_labels", &T::display_labels, WriteRule::omit_absent),
    optional("target_family_context", &T::target_family_context, WriteRule::omit_absent));
