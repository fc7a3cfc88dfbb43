/*
 * Gives procedure requests, effects and the parts they share their wire form. A request is sorted
 * by "op", and the target of a run request again by "kind", so one body can pass through two
 * unions. The records here refuse undeclared keys, so a new member has to be declared here before
 * a sender may use it.
 */
#include "protocol/control_plane/procedure.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolProcedureArtifact, required("artifact_id", &T::artifact_id),
                        required("label", &T::label), required("path", &T::path), required("sha256", &T::sha256),
                        required("media_type", &T::media_type));

// Declares no keys: {"kind":"new"} is the whole value, and an `operation_id` beside it is refused.
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRunTarget::New);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRunTarget::Action, required("operation_id", &T::operation_id),
                                required("expected_revision", &T::expected_revision),
                                required("action_id", &T::action_id));
PLORIMETH_UNION(ProtocolProcedureRunTarget, "kind", fields_variant("new", "New"), fields_variant("action", "Action"));

// The order of members counts, because this record also has an array form. Five elements, the
// fifth a null `artifact`, are enough and leave `input_text` unset; four are too few.
PLORIMETH_STRICT_RECORD(ProtocolProcedureAct, required("operation_id", &T::operation_id),
                        required("expected_revision", &T::expected_revision),
                        required("invocation_id", &T::invocation_id), required("action_id", &T::action_id),
                        optional("artifact", &T::artifact), defaulted("input_text", &T::input_text));

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRequest::Inspect);
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRequest::Run, required("invocation_id", &T::invocation_id),
                                required("target", &T::target));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRequest::Start, required("operation_id", &T::operation_id),
                                required("invocation_id", &T::invocation_id));
// The members of an act sit one level down, under "request". An `action_id` placed directly beside
// "op" is an undeclared key and is refused.
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRequest::Act, required("request", &T::request));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolProcedureRequest::Stop, required("operation_id", &T::operation_id),
                                required("expected_revision", &T::expected_revision),
                                required("invocation_id", &T::invocation_id), required("reason", &T::reason));
PLORIMETH_UNION(ProtocolProcedureRequest, "op", fields_variant("inspect", "Inspect"), fields_variant("run", "Run"),
                fields_variant("start", "Start"), fields_variant("act", "Act"), fields_variant("stop", "Stop"));

PLORIMETH_STRICT_RECORD(ProtocolProcedureEffect, required("operation_id", &T::operation_id),
                        required("invocation_id", &T::invocation_id), required("effect_id", &T::effect_id),
                        required("capability", &T::capability), required("method", &T::method),
                        required("input", &T::input));
