#include "protocol/envelope/panel_workflow_action.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelFlashAssignment, required("requirement_id", &T::requirement_id),
                 required("assignment_id", &T::assignment_id), required("revision", &T::revision),
                 required("endpoint", &T::endpoint), optional("label", &T::label));

PLORIMETH_RECORD(ProtocolPanelRequiredSettingsChoice, required("field_id", &T::field_id),
                 required("guidance", &T::guidance));

// The leading flash assignment may be missing from an array that ends early
// (it then counts as a filled position); the last three may be left off the
// end.  The missing-assignment list is an array or nothing: null is refused.
PLORIMETH_RECORD(ProtocolPanelWorkflowAction,
                 defaulted("flash_assignment", &T::flash_assignment, WriteRule::omit_absent),
                 required("action_id", &T::action_id), required("command_kind", &T::command_kind),
                 required("correlation_target", &T::correlation_target),
                 defaulted("resident_stage_plan_id", &T::resident_stage_plan_id, WriteRule::omit_absent),
                 defaulted("missing_connection_assignments", &T::missing_connection_assignments, WriteRule::omit_empty),
                 defaulted("required_settings_choice", &T::required_settings_choice, WriteRule::omit_absent));
