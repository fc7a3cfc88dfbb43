/*
 * Maps target actions to JSON in both directions. Requests come in through a union on "op"; offers
 * and invocation states go out through plain records. Only prepare names an action and its
 * arguments, while inspect and execute give just the invocation id.
 */
#include "protocol/control_plane/target_action.h"

#include "protocol/codec/declare.h"

// The arguments travel as a string, not as a nested object: "{\"n\":1}" is taken, {"n":1} is not.
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolTargetActionRequest::Prepare, required("invocation_id", &T::invocation_id),
                                required("action_id", &T::action_id), required("arguments_json", &T::arguments_json));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolTargetActionRequest::Inspect, required("invocation_id", &T::invocation_id));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolTargetActionRequest::Execute, required("invocation_id", &T::invocation_id));
PLORIMETH_UNION(ProtocolTargetActionRequest, "op", fields_variant("prepare", "Prepare"),
                fields_variant("inspect", "Inspect"), fields_variant("execute", "Execute"));

PLORIMETH_RECORD(ProtocolAvailableTargetAction, required("action_id", &T::action_id),
                 required("arguments_json", &T::arguments_json), required("label", &T::label));

PLORIMETH_RECORD(ProtocolTargetActionStatus, required("invocation_id", &T::invocation_id), required("state", &T::state),
                 optional("reason", &T::reason));
