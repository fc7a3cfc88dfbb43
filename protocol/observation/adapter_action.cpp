/*
 * Maps the adapter action records and unions onto their wire keys, and holds the little logic they
 * need: a finiteness check and a conversion from payload variant to control kind. Descriptors
 * carry a schema of what a control accepts, and a payload is tagged with the same five kind names.
 * An invocation answer repeats the payload next to its control kind and can nest a denial. The
 * conversion relies on list order, which a compile-time assertion guards.
 */
#include "protocol/observation/adapter_action.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace {

// Attached to each optional key in this file, so an empty optional leaves no key behind. An
// optional key declared without it would be written as null.
constexpr auto omit = codec::WriteRule::omit_absent;

// A control value that is not finite means nothing to an adapter; from JSON
// text it can only arise from a literal too large for a double.
codec::Result<void> check_finite_control_value(const double& value) {
    // For example, 1e400 is beyond the largest double, about 1.8e308; once it has become infinity
    // it is refused here. NaN is refused too, while zero, negative and large finite values pass.
    // The control's min and max are not consulted.
    if (!std::isfinite(value)) return codec::fail("numeric control values must be finite");
    return {};
}

}  // namespace

// Trust vocabulary and subjects.

PLORIMETH_RECORD(ProtocolObservationAdapterHardwareTrustSubject, required("backend_id", &T::backend_id),
                 required("adapter_id", &T::adapter_id), required("provenance_identity", &T::provenance_identity));
PLORIMETH_RECORD(ProtocolObservationAdapterHardwareTrustState, required("subject", &T::subject),
                 required("default_trust", &T::default_trust), optional("override_trust", &T::override_trust, omit),
                 required("effective_trust", &T::effective_trust), required("trust_source", &T::trust_source),
                 required("trust_reason", &T::trust_reason));
PLORIMETH_RECORD(ProtocolObservationAdapterHardwareConfirmationAcknowledgment,
                 required("confirmation_kind", &T::confirmation_kind),
                 required("expected_acknowledgment_id", &T::expected_acknowledgment_id),
                 required("policy_fingerprint", &T::policy_fingerprint));

// Action declarations.

PLORIMETH_RECORD(ProtocolObservationAdapterSelectOption, required("option_id", &T::option_id),
                 required("label_presentation_id", &T::label_presentation_id),
                 optional("hint_presentation_id", &T::hint_presentation_id, omit));

PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterControlPayloadSchema::Text, required("max_bytes", &T::max_bytes));
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterControlPayloadSchema::Toggle,
                         optional("default_value", &T::default_value, omit),
                         optional("on_label_presentation_id", &T::on_label_presentation_id, omit),
                         optional("off_label_presentation_id", &T::off_label_presentation_id, omit));
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterControlPayloadSchema::Select, required("options", &T::options));
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterControlPayloadSchema::Numeric, required("min", &T::min),
                         required("max", &T::max), optional("step", &T::step, omit),
                         optional("unit_presentation_id", &T::unit_presentation_id, omit));
PLORIMETH_UNION(ProtocolObservationAdapterControlPayloadSchema, "schema_kind", fields_variant("text", "Text"),
                bare("command", "Command"), fields_variant("toggle", "Toggle"), fields_variant("select", "Select"),
                fields_variant("numeric", "Numeric"));

// control_kind and the schema's own tag state the kind twice, and this record does not compare
// them. A default-built descriptor agrees with itself, since both start at text, the first
// alternative of the variant.
PLORIMETH_RECORD(ProtocolObservationAdapterActionDescriptor, required("action_id", &T::action_id),
                 required("label_presentation_id", &T::label_presentation_id),
                 optional("hint_presentation_id", &T::hint_presentation_id, omit),
                 required("action_class", &T::action_class), required("control_kind", &T::control_kind),
                 required("payload_schema", &T::payload_schema), required("value_semantics", &T::value_semantics),
                 optional("settings_group_presentation_id", &T::settings_group_presentation_id, omit));

// The action payload.  Its variant records skip undeclared keys: a client
// may send the members of another control kind beside the one it means.

PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterActionPayload::Text, required("value", &T::value));
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterActionPayload::Toggle, required("value", &T::value));
// The chosen option is an Identifier, whereas the select option declares its option_id as a plain
// string. The record does not look the id up among the options the control offered.
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterActionPayload::Select, required("option_id", &T::option_id));
PLORIMETH_VARIANT_RECORD(ProtocolObservationAdapterActionPayload::Numeric,
                         required("value", &T::value).checked(&check_finite_control_value));
// Text, toggle and numeric all use the key "value", so the tag alone decides its type:
// {"payload_kind":"numeric","value":2.5} yields a Numeric holding 2.5, while "toggle" expects a
// bool in the same place.
PLORIMETH_UNION(ProtocolObservationAdapterActionPayload, "payload_kind", fields_variant("text", "Text"),
                bare("command", "Command"), fields_variant("toggle", "Toggle"), fields_variant("select", "Select"),
                fields_variant("numeric", "Numeric"));

// The payload's variants and the control kinds must stay one list.
static_assert([] {
    constexpr auto& variants = codec::UnionSpec<ProtocolObservationAdapterActionPayload>::variants;
    constexpr auto& schemas = codec::UnionSpec<ProtocolObservationAdapterControlPayloadSchema>::variants;
    constexpr auto& kinds = codec::EnumSpec<ProtocolObservationAdapterControlKind>::names;
    // Position matters as well as spelling: swapping toggle and select in just one list fails at
    // index 2. The loop runs over the kinds alone, so a sixth variant without a kind gets past it
    // and is caught by the size comparison below.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (variants[i].wire != kinds[i] || schemas[i].wire != kinds[i]) return false;
    return variants.size() == kinds.size() && schemas.size() == kinds.size();
}());

ProtocolObservationAdapterControlKind control_kind_of(const ProtocolObservationAdapterActionPayload& payload) {
    // The variant's index is the enum value: a payload holding Toggle has index 2, and toggle is
    // the third control kind. Both lists have to keep one order for the cast to hold.
    return static_cast<ProtocolObservationAdapterControlKind>(payload.value.index());
}

// Offers and answers.

PLORIMETH_RECORD(ProtocolObservationAdapterActionSnapshot, required("capture_attempt_id", &T::capture_attempt_id),
                 required("actions", &T::actions), required("presentation_objects", &T::presentation_objects));

PLORIMETH_RECORD(ProtocolObservationAdapterActionDenial, required("code", &T::code), required("message", &T::message),
                 optional("adapter_trust_subject", &T::adapter_trust_subject, omit),
                 optional("declared_action_class", &T::declared_action_class, omit),
                 optional("effective_action_class", &T::effective_action_class, omit),
                 optional("hardware_control_enforcement", &T::hardware_control_enforcement, omit),
                 optional("effective_trust", &T::effective_trust, omit),
                 optional("required_trust", &T::required_trust, omit), optional("trust_source", &T::trust_source, omit),
                 optional("trust_reason", &T::trust_reason, omit),
                 optional("expected_confirmation", &T::expected_confirmation, omit),
                 optional("found_confirmation", &T::found_confirmation, omit),
                 optional("contract_ref", &T::contract_ref, omit));

// accepted and marker_appended are written even when false, whereas diagnostic and
// marker_event_kind_id vanish when unset. control_kind is stored beside the payload and not
// derived from it here; control_kind_of gives the value that matches.
PLORIMETH_RECORD(ProtocolObservationAdapterActionInvocation, required("invocation_id", &T::invocation_id),
                 required("action_id", &T::action_id), required("action_class", &T::action_class),
                 required("actor_policy", &T::actor_policy), required("control_kind", &T::control_kind),
                 required("payload", &T::payload), required("accepted", &T::accepted),
                 optional("diagnostic", &T::diagnostic, omit), required("marker_appended", &T::marker_appended),
                 optional("marker_event_kind_id", &T::marker_event_kind_id, omit));
