/*
 * Maps the workspace, seed, configuration, first-run, action-result and application-preparation
 * records to their keys. Each begins with its deciding value or identifier and lets explanatory
 * texts follow, so a record without explanations shrinks to its required keys.
 */
#include "protocol/envelope/panel_setup_facts.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPanelSetupProject, required("classification", &T::classification),
                 optional("workspace_id", &T::workspace_id, WriteRule::omit_absent),
                 optional("project_id", &T::project_id, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelSetupSeed, required("state", &T::state),
                 optional("seed_id", &T::seed_id, WriteRule::omit_absent),
                 optional("summary", &T::summary, WriteRule::omit_absent));

// An unexplained default value becomes one key, `state`, holding `unknown`.
PLORIMETH_RECORD(ProtocolPanelSetupConfig, required("state", &T::state),
                 optional("summary", &T::summary, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelSetupFirstRun, required("state", &T::state),
                 optional("summary", &T::summary, WriteRule::omit_absent));

// The class and summary are written for successes and failures alike; a result without detail or
// recovery reference has exactly three keys.
PLORIMETH_RECORD(ProtocolPanelSetupActionResult, required("action_id", &T::action_id),
                 required("result_class", &T::result_class), required("summary", &T::summary),
                 optional("detail", &T::detail, WriteRule::omit_absent),
                 optional("recovery_reference", &T::recovery_reference, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelSetupRecommendedAutoAction, required("control_id", &T::control_id),
                 required("confidence", &T::confidence), optional("rationale", &T::rationale, WriteRule::omit_absent));

// `detail` has no write rule, unlike the optional members above, and that is what makes it null
// when absent. All six keys are therefore present in each written value; adding omit_absent would
// change the shape.
PLORIMETH_RECORD(ProtocolPanelApplicationPreparation, required("state", &T::state),
                 required("agent_required", &T::agent_required), required("summary", &T::summary),
                 optional("detail", &T::detail), required("agent_help_label", &T::agent_help_label),
                 required("agent_request", &T::agent_request));
