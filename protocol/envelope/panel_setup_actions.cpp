/*
 * Binds the submitted setup and authority actions, and the controls and guidance offered for them,
 * to their keys.
 */
#include "protocol/envelope/panel_setup_actions.h"

#include "protocol/codec/declare.h"

// The two trailing kinds may be left off the array form.
PLORIMETH_RECORD(ProtocolPanelSetupAction, required("action_id", &T::action_id),
                 required("setup_state_id", &T::setup_state_id), required("command_kind", &T::command_kind),
                 required("correlation_target", &T::correlation_target),
                 defaulted("action_kind", &T::action_kind, WriteRule::omit_absent),
                 defaulted("mutation_boundary", &T::mutation_boundary, WriteRule::omit_absent));

// Both keys are required, so the transition default in the struct never stands in for a missing
// key.
PLORIMETH_RECORD(ProtocolControlAuthorityAction, required("action_id", &T::action_id),
                 required("transition", &T::transition));

// An empty `guidance` text is valid, but the key itself must be there.
PLORIMETH_RECORD(ProtocolPanelMissingConnectionAssignment, required("requirement_id", &T::requirement_id),
                 required("guidance", &T::guidance));

PLORIMETH_RECORD(ProtocolControlAuthorityState, required("authority", &T::authority));

// `hidden` and `enabled` are written separately, so a hidden control still goes out in full. Both
// kinds are required here, though the submitted action may omit them.
PLORIMETH_RECORD(ProtocolPanelSetupActionControl, required("control_id", &T::control_id),
                 required("action_id", &T::action_id), required("action_kind", &T::action_kind),
                 required("enabled", &T::enabled), required("hidden", &T::hidden),
                 required("risk_classification", &T::risk_classification),
                 required("mutation_boundary", &T::mutation_boundary));

// Only `presentation` is certain; guidance with nothing else set is an object with that single
// key.
PLORIMETH_RECORD(ProtocolPanelSetupGuidance, required("presentation", &T::presentation),
                 optional("guidance", &T::guidance, WriteRule::omit_absent),
                 optional("control_id", &T::control_id, WriteRule::omit_absent),
                 optional("detail", &T::detail, WriteRule::omit_absent));
