#pragma once
// Requests that govern an observation adapter's hardware access and invoke
// its actions: the hardware policy update with its trust overrides, the
// revocation of granted access and an action invocation.  The viewer serves
// none of them; they are read in full so that a malformed body is refused.

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/adapter_action.h"

// The trust a user forces on one adapter.  The same names as
// ProtocolObservationAdapterHardwareTrust, but an override is another type.
PLORIMETH_ENUM(ProtocolObservationAdapterHardwareTrustOverride, trusted, untrusted);

// No `override_trust` clears the override for the subject.
struct ProtocolObservationAdapterHardwareTrustOverrideUpdate {
    ProtocolObservationAdapterHardwareTrustSubject subject;
    std::optional<ProtocolObservationAdapterHardwareTrustOverride> override_trust;
    friend bool operator==(const ProtocolObservationAdapterHardwareTrustOverrideUpdate&,
                           const ProtocolObservationAdapterHardwareTrustOverrideUpdate&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterHardwareTrustOverrideUpdate);
};

// `trust_overrides` keeps the request's order and repeats.
struct ProtocolUpdateObservationAdapterHardwarePolicy {
    std::optional<ProtocolObservationAdapterHardwareControlEnforcement> enforcement;
    std::vector<ProtocolObservationAdapterHardwareTrustOverrideUpdate> trust_overrides;
    friend bool operator==(const ProtocolUpdateObservationAdapterHardwarePolicy&,
                           const ProtocolUpdateObservationAdapterHardwarePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolUpdateObservationAdapterHardwarePolicy);
};

struct ProtocolRevokeObservationHardwareAccess {
    Identifier adapter_session_id;
    std::uint64_t interaction_generation = 0;
    friend bool operator==(const ProtocolRevokeObservationHardwareAccess&,
                           const ProtocolRevokeObservationHardwareAccess&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRevokeObservationHardwareAccess);
};

// An absent `payload` is the command payload, which is not the payload's
// first variant; null is refused rather than taken as that default.
struct ProtocolInvokeObservationAdapterAction {
    std::optional<Identifier> adapter_session_id;
    Identifier action_id;
    ProtocolObservationAdapterActionActorPolicy actor_policy =
        ProtocolObservationAdapterActionActorPolicy::user_mediated;
    ProtocolObservationAdapterActionPayload payload{ProtocolObservationAdapterActionPayload::Command{}};
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> hardware_confirmation_acknowledgment;
    friend bool operator==(const ProtocolInvokeObservationAdapterAction&,
                           const ProtocolInvokeObservationAdapterAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolInvokeObservationAdapterAction);
};
