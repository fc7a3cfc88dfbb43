#include "protocol/panel/project_creation_action.h"

#include "protocol/codec/declare.h"

// Optional members may be left off the array form as well, even before a
// required one: they count as positions filled with none.

PLORIMETH_RECORD(ProtocolProjectCreationAction,
    required("action_id", &T::action_id),
    required("action_kind", &T::action_kind),
    defaulted("source_project_id", &T::source_project_id, WriteRule::omit_absent),
    defaulted("target_root_ref", &T::target_root_ref, WriteRule::omit_absent),
    defaulted("file_plan_id", &T::file_plan_id, WriteRule::omit_absent),
    required("requested_effect_ids", &T::requested_effect_ids),
    required("correlation_target", &T::correlation_target));

PLORIMETH_RECORD(ProtocolProjectCreationClientEffectError,
    required("code", &T::code),
    required("message", &T::message),
    defaulted("details", &T::details, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolProjectCreationEffectResult,
    required("effect_request_id", &T::effect_request_id),
    required("surface_id", &T::surface_id),
    required("surface_revision", &T::surface_revision),
    required("action_attempt_id", &T::action_attempt_id),
    required("status", &T::status),
    defaulted("payload", &T::payload, WriteRule::omit_absent),
    defaulted("error", &T::error, WriteRule::omit_absent));
