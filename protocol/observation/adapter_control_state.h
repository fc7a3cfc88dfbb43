#pragma once
// The state of each action control a live session's adapter offers: what the
// adapter declared, what is in effect, why the control cannot be used, the
// latest outcome and the invocation in flight.  Written only, as part of a
// live projection; nothing in this program derives them.
//
// Optional members are left out when absent, never written as null.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/adapter_action.h"

PLORIMETH_ENUM(ProtocolObservationAdapterControlInvokability, disabled, ready, busy);
PLORIMETH_ENUM(ProtocolObservationAdapterControlOutcomeKind, none, accepted, rejected, error);

struct ProtocolObservationAdapterControlLatestOutcome {
    ProtocolObservationAdapterControlOutcomeKind outcome = ProtocolObservationAdapterControlOutcomeKind::none;
    std::optional<std::string> invocation_id;
    std::optional<ProtocolObservationAdapterActionDenial> diagnostic;
    friend bool operator==(const ProtocolObservationAdapterControlLatestOutcome&,
                           const ProtocolObservationAdapterControlLatestOutcome&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterControlLatestOutcome);
};

struct ProtocolObservationAdapterControlInFlight {
    Identifier invocation_id;
    Identifier action_id;
    ProtocolObservationAdapterActionActorPolicy actor_policy =
        ProtocolObservationAdapterActionActorPolicy::user_mediated;
    ProtocolObservationAdapterActionPayload payload;
    std::string started_at;
    std::string deadline_at;
    friend bool operator==(const ProtocolObservationAdapterControlInFlight&,
                           const ProtocolObservationAdapterControlInFlight&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterControlInFlight);
};

struct ProtocolObservationAdapterControlState {
    Identifier action_id;
    ProtocolObservationAdapterControlKind control_kind = ProtocolObservationAdapterControlKind::text;
    ProtocolObservationAdapterActionClass declared_action_class = ProtocolObservationAdapterActionClass::benign;
    ProtocolObservationAdapterActionClass effective_action_class = ProtocolObservationAdapterActionClass::benign;
    ProtocolObservationAdapterHardwareControlEnforcement hardware_control_enforcement =
        ProtocolObservationAdapterHardwareControlEnforcement::off;
    std::optional<ProtocolObservationAdapterHardwareTrustState> hardware_trust;
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> confirmation_requirement;
    std::optional<ProtocolObservationAdapterControlNotInvokableReason> not_invokable_reason;
    ProtocolObservationAdapterControlInvokability invokability =
        ProtocolObservationAdapterControlInvokability::disabled;
    ProtocolObservationAdapterControlLatestOutcome latest_outcome;
    std::optional<ProtocolObservationAdapterActionPayload> current_value;
    std::optional<ProtocolObservationAdapterControlInFlight> in_flight;
    friend bool operator==(const ProtocolObservationAdapterControlState&,
                           const ProtocolObservationAdapterControlState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterControlState);
};
