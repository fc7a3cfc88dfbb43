/*
 * Binds the two kinds of approval target, the tagged union over them and the status that may carry
 * a target. The union reads "kind" to pick a variant, whose strict binding then handles the
 * remaining keys.
 */
#include "protocol/observation/approval.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolObservationApprovalTarget::AdapterAction,
                                required("adapter_session_id", &T::adapter_session_id),
                                required("action_id", &T::action_id), required("payload", &T::payload));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolObservationApprovalTarget::TerminalInput,
                                required("adapter_session_id", &T::adapter_session_id),
                                required("terminal_id", &T::terminal_id),
                                required("interaction_generation", &T::interaction_generation),
                                required("input_sequence", &T::input_sequence), required("text", &T::text));
// The variants stand in the order of the alternatives in the std::variant, and each second name is
// the alias declared in the target struct.
PLORIMETH_UNION(ProtocolObservationApprovalTarget, "kind", fields_variant("adapter_action", "AdapterAction"),
                fields_variant("terminal_input", "TerminalInput"));

// No write rule is given, which is what keeps all five keys present.
PLORIMETH_RECORD(ProtocolObservationApprovalStatus, required("approval_request_id", &T::approval_request_id),
                 optional("target", &T::target), required("state", &T::state), required("usable", &T::usable),
                 optional("reason", &T::reason));
