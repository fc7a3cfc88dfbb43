#include "protocol/envelope/panel_control_event.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(InteractionAnswer, required("interaction_id", &T::interaction_id),
                 required("response_id", &T::response_id));

PLORIMETH_RECORD(ProtocolInteractionAnswer, required("answer", &T::answer));

PLORIMETH_UNION(ProtocolPanelControlEventValue, "", newtype("interaction_answer", "InteractionAnswer"),
                newtype("workflow_action", "WorkflowAction"), newtype("setup_action", "SetupAction"),
                newtype("project_creation_action", "ProjectCreationAction"),
                newtype("project_creation_effect_result", "ProjectCreationEffectResult"),
                newtype("control_authority_action", "ControlAuthorityAction"));

// `value` is optional as a key but takes its array element (null for none);
// the explicit delegation and approval may be left off the end of the array.
PLORIMETH_RECORD(ProtocolPanelControlEvent, required("surface_id", &T::surface_id),
                 required("surface_revision", &T::surface_revision), required("control_id", &T::control_id),
                 required("event_kind", &T::event_kind), optional("value", &T::value),
                 defaulted("explicit_user_delegation", &T::explicit_user_delegation),
                 defaulted("explicit_user_approval", &T::explicit_user_approval));
