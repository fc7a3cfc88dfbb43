#include "protocol/panel/project_creation_action.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolProjectCreationAction,
    required("action_id", &T::action_id),
    required("action_kind", &T::action_kind),
    optional("source_project_id", &T::source_project_id, WriteRule::omit_absent),
    optional("target_root_ref", &T::target_root_ref, WriteRule::omit_absent),
    optional("file_plan_id", &T::file_plan_id, WriteRule::omit_absent),
    required("requested_effect_ids", &T::requested_effect_ids),
    required("correlation_target", &T::correlation_target));

PLORIMETH_RECORD(ProtocolProjectCreationClientEffectError,
    required("code", &T::code),
    required("message", &T::message),
    optional("details", &T::details, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolProjectCreationEffectResult,
    required("effect_request_id", &T::effect_request_id),
    required("surface_id", &T::surface_id),
    required("surface_revision", &T::surface_revision),
    required("action_attempt_id", &T::action_attempt_id),
    required("status", &T::status),
    optional("payload", &T::payload, WriteRule::omit_absent),
    optional("error", &T::error, WriteRule::omit_absent));
