/*
 * Binds the hardware policy update, the access revocation and the action invocation to their wire
 * keys, where the choice of required or defaulted decides whether a body lacking a key is refused
 * or keeps the member's initial value.
 */
#include "protocol/observation/adapter_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationAdapterHardwareTrustOverrideUpdate, required("subject", &T::subject),
                 defaulted("override_trust", &T::override_trust, codec::WriteRule::omit_absent));

// The body {} is accepted: enforcement stays unset and the override list empty.
PLORIMETH_RECORD(ProtocolUpdateObservationAdapterHardwarePolicy, defaulted("enforcement", &T::enforcement),
                 defaulted("trust_overrides", &T::trust_overrides));

PLORIMETH_RECORD(ProtocolRevokeObservationHardwareAccess, required("adapter_session_id", &T::adapter_session_id),
                 required("interaction_generation", &T::interaction_generation));

// The initialiser of actor_policy does not stand in for a missing key, since the key is required.
PLORIMETH_RECORD(ProtocolInvokeObservationAdapterAction, defaulted("adapter_session_id", &T::adapter_session_id),
                 required("action_id", &T::action_id), required("actor_policy", &T::actor_policy),
                 defaulted("payload", &T::payload),
                 defaulted("hardware_confirmation_acknowledgment", &T::hardware_confirmation_acknowledgment));
