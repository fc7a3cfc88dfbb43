#pragma once
// Why a device binding could not be used or changed.  The failure answer
// lists these under `device_binding_diagnostics`, and the device-binding
// answers and stage admission verdicts carry them.  Only written: every
// member is written, an absent one as null.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"

PLORIMETH_ENUM(DeviceBindingDiagnosticReason, role_unbound, device_not_present, identity_ambiguous, identity_stale,
               transport_unsupported, resolve_unavailable, resolve_timeout, connect_rejected, connect_timeout,
               operation_cancelled, hook_worker_limit_reached, wrong_device_or_protocol, adapter_rejected,
               adapter_ran_without_data, binding_state_unreadable, binding_state_malformed, binding_state_write_failed,
               binding_state_stale, inactive_link_role_mutation_blocked, inactive_link_role_binding_superseded);

struct DeviceBindingDiagnostic {
    DeviceBindingDiagnosticReason reason = DeviceBindingDiagnosticReason::role_unbound;
    std::optional<std::string> role_id;
    std::optional<std::string> binding_id;
    std::optional<std::string> transport_kind;
    std::optional<std::string> detail;
    friend bool operator==(const DeviceBindingDiagnostic&, const DeviceBindingDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(DeviceBindingDiagnostic);
};
