/*
 * Binds the action control state and its two nested records to their wire keys for the codec. A
 * state holds its latest outcome by value and the invocation in flight as an optional, so writing
 * one state also writes these records through their own bindings.
 */
#include "protocol/observation/adapter_control_state.h"

#include "protocol/codec/declare.h"

namespace {
// An optional binding without a rule writes null for an absent member, so each optional member
// here has to pass this one.
constexpr auto omit = codec::WriteRule::omit_absent;
}  // namespace

// A default-built outcome has neither id nor diagnostic and writes the single key outcome.
PLORIMETH_RECORD(ProtocolObservationAdapterControlLatestOutcome, required("outcome", &T::outcome),
                 optional("invocation_id", &T::invocation_id, omit), optional("diagnostic", &T::diagnostic, omit));

PLORIMETH_RECORD(ProtocolObservationAdapterControlInFlight, required("invocation_id", &T::invocation_id),
                 required("action_id", &T::action_id), required("actor_policy", &T::actor_policy),
                 required("payload", &T::payload), required("started_at", &T::started_at),
                 required("deadline_at", &T::deadline_at));

// With no optional member set, a state writes seven keys, from action_id to latest_outcome.
PLORIMETH_RECORD(ProtocolObservationAdapterControlState, required("action_id", &T::action_id),
                 required("control_kind", &T::control_kind),
                 required("declared_action_class", &T::declared_action_class),
                 required("effective_action_class", &T::effective_action_class),
                 required("hardware_control_enforcement", &T::hardware_control_enforcement),
                 optional("hardware_trust", &T::hardware_trust, omit),
                 optional("confirmation_requirement", &T::confirmation_requirement, omit),
                 optional("not_invokable_reason", &T::not_invokable_reason, omit),
                 required("invokability", &T::invokability), required("latest_outcome", &T::latest_outcome),
                 optional("current_value", &T::current_value, omit), optional("in_flight", &T::in_flight, omit));
