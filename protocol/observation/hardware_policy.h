#pragma once
// The hardware policy an adapter session answers with: whether hardware
// control is enforced, what the assistant may do on hardware, and the
// operator's trust overrides.  Written only; the replay entry never builds it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/adapter_requests.h"
#include "protocol/observation/approval.h"
#include "protocol/sample_stream/frame.h"

// An access granted until the adapter session disconnects, with the texts
// that present and revoke it.
struct ProtocolObservationAdapterUntilDisconnectAccess {
    Identifier adapter_session_id;
    std::uint64_t interaction_generation = 0;
    bool until_disconnect = false;
    std::string label;
    std::string hint;
    std::string revoke_label;
    friend bool operator==(const ProtocolObservationAdapterUntilDisconnectAccess&,
                           const ProtocolObservationAdapterUntilDisconnectAccess&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterUntilDisconnectAccess);
};

// Both lists-or-nulls here are always written: a client tells "no access
// granted" from an old writer by the key being there.
struct ProtocolObservationAssistantHardwarePermissionPolicy {
    bool hardware_requires_operator_grant = true;
    std::vector<ProtocolObservationApprovalScope> approval_scopes;
    std::optional<ProtocolObservationAdapterUntilDisconnectAccess> until_disconnect_access;
    friend bool operator==(const ProtocolObservationAssistantHardwarePermissionPolicy&,
                           const ProtocolObservationAssistantHardwarePermissionPolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAssistantHardwarePermissionPolicy);
};

struct ProtocolObservationAdapterHardwarePolicy {
    ProtocolObservationAdapterHardwareControlEnforcement enforcement =
        ProtocolObservationAdapterHardwareControlEnforcement::off;
    ProtocolObservationAssistantHardwarePermissionPolicy assistant_permission;
    std::vector<ProtocolObservationAdapterHardwareTrustOverrideUpdate> trust_overrides;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationAdapterHardwarePolicy&,
                           const ProtocolObservationAdapterHardwarePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterHardwarePolicy);
};
