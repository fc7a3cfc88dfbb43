#include "protocol/observation/adapter_action.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace {

constexpr auto omit = codec::WriteRule::omit_absent;

// A control value that is not finite means nothing to an adapter; from JSON
// text it can only arise from a literal too large for a double.
codec::Result<void> check_finite_control_value(const double& value) {
    if (!std::isfinite(value)) return codec::fail("numeric control values must be finite");
    return {};
}

}  // namespace

// Trust vocabulary and subjects.

template <> struct codec::EnumSpec<ProtocolObservationAdapterHardwareTrust> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterHardwareTrust";
    static constexpr std::array<std::string_view, 2> names = {"trusted", "untrusted"};
};
template <> struct codec::EnumSpec<ProtocolObservationAdapterHardwareControlEnforcement> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterHardwareControlEnforcement";
    static constexpr std::array<std::string_view, 2> names = {"off", "on"};
};
template <> struct codec::EnumSpec<ProtocolObservationAdapterActionClass> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionClass";
    static constexpr std::array<std::string_view, 2> names = {"benign", "hardware"};
};
template <> struct codec::EnumSpec<ProtocolObservationAdapterActionActorPolicy> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionActorPolicy";
    static constexpr std::array<std::string_view, 2> names = {"user_mediated", "assistant"};
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterHardwareTrustSubject> {
    using T = ProtocolObservationAdapterHardwareTrustSubject;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterHardwareTrustSubject";
    static constexpr auto fields = codec::fields(
        codec::required("backend_id", &T::backend_id), codec::required("adapter_id", &T::adapter_id),
        codec::required("provenance_identity", &T::provenance_identity));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> {
    using T = ProtocolObservationAdapterHardwareConfirmationAcknowledgment;
    static constexpr std::string_view type_name =
        "ProtocolObservationAdapterHardwareConfirmationAcknowledgment";
    static constexpr auto fields = codec::fields(
        codec::required("confirmation_kind", &T::confirmation_kind),
        codec::required("expected_acknowledgment_id", &T::expected_acknowledgment_id),
        codec::required("policy_fingerprint", &T::policy_fingerprint));
};

// Action declarations.

template <> struct codec::EnumSpec<ProtocolObservationAdapterControlKind> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterControlKind";
    static constexpr std::array<std::string_view, 5> names = {"text", "command", "toggle", "select",
                                                              "numeric"};
};
template <> struct codec::EnumSpec<ProtocolObservationAdapterValueSemantics> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterValueSemantics";
    static constexpr std::array<std::string_view, 2> names = {"setting", "command_argument"};
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterSelectOption> {
    using T = ProtocolObservationAdapterSelectOption;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterSelectOption";
    static constexpr auto fields = codec::fields(
        codec::required("option_id", &T::option_id),
        codec::required("label_presentation_id", &T::label_presentation_id),
        codec::optional("hint_presentation_id", &T::hint_presentation_id, omit));
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterControlPayloadSchema::Text> {
    using T = ProtocolObservationAdapterControlPayloadSchema::Text;
    static constexpr auto fields = codec::fields(codec::required("max_bytes", &T::max_bytes));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterControlPayloadSchema::Toggle> {
    using T = ProtocolObservationAdapterControlPayloadSchema::Toggle;
    static constexpr auto fields = codec::fields(
        codec::optional("default_value", &T::default_value, omit),
        codec::optional("on_label_presentation_id", &T::on_label_presentation_id, omit),
        codec::optional("off_label_presentation_id", &T::off_label_presentation_id, omit));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterControlPayloadSchema::Select> {
    using T = ProtocolObservationAdapterControlPayloadSchema::Select;
    static constexpr auto fields = codec::fields(codec::required("options", &T::options));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterControlPayloadSchema::Numeric> {
    using T = ProtocolObservationAdapterControlPayloadSchema::Numeric;
    static constexpr auto fields = codec::fields(
        codec::required("min", &T::min), codec::required("max", &T::max),
        codec::optional("step", &T::step, omit),
        codec::optional("unit_presentation_id", &T::unit_presentation_id, omit));
};
template <> struct codec::UnionSpec<ProtocolObservationAdapterControlPayloadSchema> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterControlPayloadSchema";
    static constexpr std::string_view tag = "schema_kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("text", "Text"), codec::bare("command", "Command"),
        codec::fields_variant("toggle", "Toggle"), codec::fields_variant("select", "Select"),
        codec::fields_variant("numeric", "Numeric"));
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterActionDescriptor> {
    using T = ProtocolObservationAdapterActionDescriptor;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("action_id", &T::action_id),
        codec::required("label_presentation_id", &T::label_presentation_id),
        codec::optional("hint_presentation_id", &T::hint_presentation_id, omit),
        codec::required("action_class", &T::action_class),
        codec::required("control_kind", &T::control_kind),
        codec::required("payload_schema", &T::payload_schema),
        codec::required("value_semantics", &T::value_semantics),
        codec::optional("settings_group_presentation_id", &T::settings_group_presentation_id, omit));
};

// The action payload.  Its variant records skip undeclared keys: a client
// may send the members of another control kind beside the one it means.

template <> struct codec::RecordSpec<ProtocolObservationAdapterActionPayload::Text> {
    using T = ProtocolObservationAdapterActionPayload::Text;
    static constexpr auto fields = codec::fields(codec::required("value", &T::value));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterActionPayload::Toggle> {
    using T = ProtocolObservationAdapterActionPayload::Toggle;
    static constexpr auto fields = codec::fields(codec::required("value", &T::value));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterActionPayload::Select> {
    using T = ProtocolObservationAdapterActionPayload::Select;
    static constexpr auto fields = codec::fields(codec::required("option_id", &T::option_id));
};
template <> struct codec::RecordSpec<ProtocolObservationAdapterActionPayload::Numeric> {
    using T = ProtocolObservationAdapterActionPayload::Numeric;
    static constexpr auto fields =
        codec::fields(codec::required("value", &T::value).checked(&check_finite_control_value));
};
template <> struct codec::UnionSpec<ProtocolObservationAdapterActionPayload> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionPayload";
    static constexpr std::string_view tag = "payload_kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("text", "Text"), codec::bare("command", "Command"),
        codec::fields_variant("toggle", "Toggle"), codec::fields_variant("select", "Select"),
        codec::fields_variant("numeric", "Numeric"));
};

// The payload's variants and the control kinds must stay one list.
static_assert([] {
    constexpr auto& variants = codec::UnionSpec<ProtocolObservationAdapterActionPayload>::variants;
    constexpr auto& schemas = codec::UnionSpec<ProtocolObservationAdapterControlPayloadSchema>::variants;
    constexpr auto& kinds = codec::EnumSpec<ProtocolObservationAdapterControlKind>::names;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (variants[i].wire != kinds[i] || schemas[i].wire != kinds[i]) return false;
    return variants.size() == kinds.size() && schemas.size() == kinds.size();
}());

ProtocolObservationAdapterControlKind control_kind_of(const ProtocolObservationAdapterActionPayload& payload) {
    return static_cast<ProtocolObservationAdapterControlKind>(payload.value.index());
}

// Offers and answers.

template <> struct codec::RecordSpec<ProtocolObservationAdapterActionSnapshot> {
    using T = ProtocolObservationAdapterActionSnapshot;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionSnapshot";
    static constexpr auto fields = codec::fields(
        codec::required("capture_attempt_id", &T::capture_attempt_id),
        codec::required("actions", &T::actions),
        codec::required("presentation_objects", &T::presentation_objects));
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterActionDenial> {
    using T = ProtocolObservationAdapterActionDenial;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionDenial";
    static constexpr auto fields = codec::fields(
        codec::required("code", &T::code), codec::required("message", &T::message),
        codec::optional("adapter_trust_subject", &T::adapter_trust_subject, omit),
        codec::optional("declared_action_class", &T::declared_action_class, omit),
        codec::optional("effective_action_class", &T::effective_action_class, omit),
        codec::optional("hardware_control_enforcement", &T::hardware_control_enforcement, omit),
        codec::optional("effective_trust", &T::effective_trust, omit),
        codec::optional("required_trust", &T::required_trust, omit),
        codec::optional("trust_source", &T::trust_source, omit),
        codec::optional("trust_reason", &T::trust_reason, omit),
        codec::optional("expected_confirmation", &T::expected_confirmation, omit),
        codec::optional("found_confirmation", &T::found_confirmation, omit),
        codec::optional("contract_ref", &T::contract_ref, omit));
};

template <> struct codec::RecordSpec<ProtocolObservationAdapterActionInvocation> {
    using T = ProtocolObservationAdapterActionInvocation;
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionInvocation";
    static constexpr auto fields = codec::fields(
        codec::required("invocation_id", &T::invocation_id),
        codec::required("action_id", &T::action_id),
        codec::required("action_class", &T::action_class),
        codec::required("actor_policy", &T::actor_policy),
        codec::required("control_kind", &T::control_kind), codec::required("payload", &T::payload),
        codec::required("accepted", &T::accepted),
        codec::optional("diagnostic", &T::diagnostic, omit),
        codec::required("marker_appended", &T::marker_appended),
        codec::optional("marker_event_kind_id", &T::marker_event_kind_id, omit));
};

template struct codec::Codec<ProtocolObservationAdapterHardwareTrust>;
template struct codec::Codec<ProtocolObservationAdapterHardwareControlEnforcement>;
template struct codec::Codec<ProtocolObservationAdapterActionClass>;
template struct codec::Codec<ProtocolObservationAdapterActionActorPolicy>;
template struct codec::Codec<ProtocolObservationAdapterHardwareTrustSubject>;
template struct codec::Codec<ProtocolObservationAdapterHardwareConfirmationAcknowledgment>;
template struct codec::Codec<ProtocolObservationAdapterControlKind>;
template struct codec::Codec<ProtocolObservationAdapterValueSemantics>;
template struct codec::Codec<ProtocolObservationAdapterSelectOption>;
template struct codec::Codec<ProtocolObservationAdapterControlPayloadSchema>;
template struct codec::Codec<ProtocolObservationAdapterActionDescriptor>;
template struct codec::Codec<ProtocolObservationAdapterActionPayload>;
template struct codec::Codec<ProtocolObservationAdapterActionSnapshot>;
template struct codec::Codec<ProtocolObservationAdapterActionDenial>;
template struct codec::Codec<ProtocolObservationAdapterActionInvocation>;
