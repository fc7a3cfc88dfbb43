/*
 * Binds the hardware policy answer, from the granted access through the assistant's permissions up
 * to the policy that contains them. Write rules differ by level: the permissions keep each key,
 * while the policy drops its lists when they are empty.
 */
#include "protocol/observation/hardware_policy.h"

#include "protocol/codec/declare.h"

namespace {
constexpr auto always = codec::WriteRule::always;
// A required member can still be left out on writing: a policy without overrides and diagnostics
// writes just enforcement and assistant_permission.
constexpr auto omit_empty = codec::WriteRule::omit_empty;
}  // namespace

PLORIMETH_RECORD(ProtocolObservationAdapterUntilDisconnectAccess,
                 required("adapter_session_id", &T::adapter_session_id),
                 required("interaction_generation", &T::interaction_generation),
                 required("until_disconnect", &T::until_disconnect), required("label", &T::label),
                 required("hint", &T::hint), required("revoke_label", &T::revoke_label));

// With no scope and no access granted, approval_scopes is written as [] and
// until_disconnect_access as null.
PLORIMETH_RECORD(ProtocolObservationAssistantHardwarePermissionPolicy,
                 required("hardware_requires_operator_grant", &T::hardware_requires_operator_grant),
                 required("approval_scopes", &T::approval_scopes),
                 optional("until_disconnect_access", &T::until_disconnect_access, always));

PLORIMETH_RECORD(ProtocolObservationAdapterHardwarePolicy, required("enforcement", &T::enforcement),
                 required("assistant_permission", &T::assistant_permission),
                 required("trust_overrides", &T::trust_overrides, omit_empty),
                 required("diagnostics", &T::diagnostics, omit_empty));
