#pragma once
// Actions that an observation adapter declares for a live capture: the
// controls a user (or an assistant acting under the user's policy) operates
// while the capture runs, the value sent when one is invoked and the answer
// to an invocation, with the trust facts a refusal is explained by.
//
// Only the action payload and the actor policy are read: they arrive in
// invocation requests and inside approval targets, which are parsed in full
// before the operation is answered.  Everything else here is only written;
// nothing in this program declares or invokes an action.
//
// Members marked "left out when absent" are omitted, never written as null:
// an adapter's client tells "not declared" from "declared empty" by the key.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/presentation/presentation_records.h"

// ---- Trust vocabulary of hardware actions

PLORIMETH_ENUM(ProtocolObservationAdapterHardwareTrust, trusted, untrusted);
PLORIMETH_ENUM(ProtocolObservationAdapterHardwareControlEnforcement, off, on);
PLORIMETH_ENUM(ProtocolObservationAdapterActionClass, benign, hardware);
PLORIMETH_ENUM(ProtocolObservationAdapterActionActorPolicy, user_mediated, assistant);
// Where a catalog entry was declared and how far its declarer is trusted; the
// two share the name "agent_generated_local" but are kept apart.
PLORIMETH_ENUM(ProtocolObservationAdapterDeclarationSource, provider_shipped, provider_package, downstream_project,
               agent_generated_local);
PLORIMETH_ENUM(ProtocolObservationAdapterTrustClass, provider_owned, provider_declared, downstream_declared,
               agent_generated_local);

// Who an adapter is for trust purposes.
struct ProtocolObservationAdapterHardwareTrustSubject {
    Identifier backend_id;
    Identifier adapter_id;
    std::string provenance_identity;
    friend bool operator==(const ProtocolObservationAdapterHardwareTrustSubject&,
                           const ProtocolObservationAdapterHardwareTrustSubject&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterHardwareTrustSubject);
};

// The trust an adapter's hardware actions run under: the default, a user's
// override (left out when none) and the one in effect, with why.
struct ProtocolObservationAdapterHardwareTrustState {
    ProtocolObservationAdapterHardwareTrustSubject subject;
    ProtocolObservationAdapterHardwareTrust default_trust = ProtocolObservationAdapterHardwareTrust::untrusted;
    std::optional<ProtocolObservationAdapterHardwareTrust> override_trust;
    ProtocolObservationAdapterHardwareTrust effective_trust = ProtocolObservationAdapterHardwareTrust::untrusted;
    std::string trust_source;
    std::string trust_reason;
    friend bool operator==(const ProtocolObservationAdapterHardwareTrustState&,
                           const ProtocolObservationAdapterHardwareTrustState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterHardwareTrustState);
};

PLORIMETH_ENUM(ProtocolObservationAdapterControlNotInvokableReason, untrusted_hardware, missing_hardware_confirmation,
               unsupported_hardware_actor);

// The acknowledgment a hardware action needs before it runs.
struct ProtocolObservationAdapterHardwareConfirmationAcknowledgment {
    Identifier confirmation_kind;
    Identifier expected_acknowledgment_id;
    std::string policy_fingerprint;
    friend bool operator==(const ProtocolObservationAdapterHardwareConfirmationAcknowledgment&,
                           const ProtocolObservationAdapterHardwareConfirmationAcknowledgment&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterHardwareConfirmationAcknowledgment);
};

// ---- Action declarations

// The kind of a control.  The payload schema and the action payload are
// tagged by the same five names in the same order.
PLORIMETH_ENUM(ProtocolObservationAdapterControlKind, text, command, toggle, select, numeric);
PLORIMETH_ENUM(ProtocolObservationAdapterValueSemantics, setting, command_argument);

struct ProtocolObservationAdapterSelectOption {
    std::string option_id;
    std::string label_presentation_id;
    std::optional<std::string> hint_presentation_id;  // left out when absent
    friend bool operator==(const ProtocolObservationAdapterSelectOption&,
                           const ProtocolObservationAdapterSelectOption&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterSelectOption);
};

struct ProtocolObservationAdapterControlPayloadSchemaText {
    std::uint32_t max_bytes = 0;
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchemaText&,
                           const ProtocolObservationAdapterControlPayloadSchemaText&) = default;
};
struct ProtocolObservationAdapterControlPayloadSchemaCommand {
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchemaCommand&,
                           const ProtocolObservationAdapterControlPayloadSchemaCommand&) = default;
};
// Each member left out when absent.
struct ProtocolObservationAdapterControlPayloadSchemaToggle {
    std::optional<bool> default_value;
    std::optional<std::string> on_label_presentation_id;
    std::optional<std::string> off_label_presentation_id;
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchemaToggle&,
                           const ProtocolObservationAdapterControlPayloadSchemaToggle&) = default;
};
struct ProtocolObservationAdapterControlPayloadSchemaSelect {
    std::vector<ProtocolObservationAdapterSelectOption> options;  // [] when empty
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchemaSelect&,
                           const ProtocolObservationAdapterControlPayloadSchemaSelect&) = default;
};
// A bound that is not finite is written as null.
struct ProtocolObservationAdapterControlPayloadSchemaNumeric {
    double min = 0;
    double max = 0;
    std::optional<double> step;                       // left out when absent
    std::optional<std::string> unit_presentation_id;  // left out when absent
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchemaNumeric&,
                           const ProtocolObservationAdapterControlPayloadSchemaNumeric&) = default;
};
// What a control accepts; internally tagged by "schema_kind", written only.
struct ProtocolObservationAdapterControlPayloadSchema {
    using Text = ProtocolObservationAdapterControlPayloadSchemaText;
    using Command = ProtocolObservationAdapterControlPayloadSchemaCommand;
    using Toggle = ProtocolObservationAdapterControlPayloadSchemaToggle;
    using Select = ProtocolObservationAdapterControlPayloadSchemaSelect;
    using Numeric = ProtocolObservationAdapterControlPayloadSchemaNumeric;
    std::variant<Text, Command, Toggle, Select, Numeric> value;
    friend bool operator==(const ProtocolObservationAdapterControlPayloadSchema&,
                           const ProtocolObservationAdapterControlPayloadSchema&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterControlPayloadSchema);
};

struct ProtocolObservationAdapterActionDescriptor {
    std::string action_id;
    std::string label_presentation_id;
    std::optional<std::string> hint_presentation_id;  // left out when absent
    ProtocolObservationAdapterActionClass action_class = ProtocolObservationAdapterActionClass::benign;
    ProtocolObservationAdapterControlKind control_kind = ProtocolObservationAdapterControlKind::text;
    ProtocolObservationAdapterControlPayloadSchema payload_schema;
    ProtocolObservationAdapterValueSemantics value_semantics = ProtocolObservationAdapterValueSemantics::setting;
    std::optional<std::string> settings_group_presentation_id;  // left out when absent
    friend bool operator==(const ProtocolObservationAdapterActionDescriptor&,
                           const ProtocolObservationAdapterActionDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionDescriptor);
};

// ---- The value sent with an invocation

struct ProtocolObservationAdapterActionPayloadText {
    std::string value;  // the empty text included
    friend bool operator==(const ProtocolObservationAdapterActionPayloadText&,
                           const ProtocolObservationAdapterActionPayloadText&) = default;
};
struct ProtocolObservationAdapterActionPayloadCommand {
    friend bool operator==(const ProtocolObservationAdapterActionPayloadCommand&,
                           const ProtocolObservationAdapterActionPayloadCommand&) = default;
};
struct ProtocolObservationAdapterActionPayloadToggle {
    bool value = false;
    friend bool operator==(const ProtocolObservationAdapterActionPayloadToggle&,
                           const ProtocolObservationAdapterActionPayloadToggle&) = default;
};
struct ProtocolObservationAdapterActionPayloadSelect {
    Identifier option_id;
    friend bool operator==(const ProtocolObservationAdapterActionPayloadSelect&,
                           const ProtocolObservationAdapterActionPayloadSelect&) = default;
};
// Read only when finite; a value made in memory that is not finite is
// written as null and cannot be read back.
struct ProtocolObservationAdapterActionPayloadNumeric {
    double value = 0;
    friend bool operator==(const ProtocolObservationAdapterActionPayloadNumeric&,
                           const ProtocolObservationAdapterActionPayloadNumeric&) = default;
};
// Internally tagged by "payload_kind": the tag may stand anywhere in the
// object form and first in the array form.  A variant reads its one member
// and ignores any other key; a command payload ignores every member but
// holds no element after the tag.  Read from buffered content (inside an
// approval target) the tag may also be the variant's position, 0 to 4.
struct ProtocolObservationAdapterActionPayload {
    using Text = ProtocolObservationAdapterActionPayloadText;
    using Command = ProtocolObservationAdapterActionPayloadCommand;
    using Toggle = ProtocolObservationAdapterActionPayloadToggle;
    using Select = ProtocolObservationAdapterActionPayloadSelect;
    using Numeric = ProtocolObservationAdapterActionPayloadNumeric;
    std::variant<Text, Command, Toggle, Select, Numeric> value;
    friend bool operator==(const ProtocolObservationAdapterActionPayload&,
                           const ProtocolObservationAdapterActionPayload&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionPayload);
};

// The control kind that a payload's variant stands for.
ProtocolObservationAdapterControlKind control_kind_of(const ProtocolObservationAdapterActionPayload& payload);

// ---- Offers and answers

struct ProtocolObservationAdapterActionSnapshot {
    std::string capture_attempt_id;
    std::vector<ProtocolObservationAdapterActionDescriptor> actions;  // [] when empty
    std::vector<ProtocolPresentationObject> presentation_objects;     // [] when empty
    friend bool operator==(const ProtocolObservationAdapterActionSnapshot&,
                           const ProtocolObservationAdapterActionSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionSnapshot);
};

// Why an action was refused, with the trust facts behind it; every member
// after `message` is left out when absent.
struct ProtocolObservationAdapterActionDenial {
    std::string code;
    std::string message;
    std::optional<ProtocolObservationAdapterHardwareTrustSubject> adapter_trust_subject;
    std::optional<ProtocolObservationAdapterActionClass> declared_action_class;
    std::optional<ProtocolObservationAdapterActionClass> effective_action_class;
    std::optional<ProtocolObservationAdapterHardwareControlEnforcement> hardware_control_enforcement;
    std::optional<ProtocolObservationAdapterHardwareTrust> effective_trust;
    std::optional<ProtocolObservationAdapterHardwareTrust> required_trust;
    std::optional<std::string> trust_source;
    std::optional<std::string> trust_reason;
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> expected_confirmation;
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> found_confirmation;
    std::optional<std::string> contract_ref;
    friend bool operator==(const ProtocolObservationAdapterActionDenial&,
                           const ProtocolObservationAdapterActionDenial&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionDenial);
};

// The body of the answer kind `observation_adapter_action_invocation`.
struct ProtocolObservationAdapterActionInvocation {
    std::string invocation_id;
    std::string action_id;
    ProtocolObservationAdapterActionClass action_class = ProtocolObservationAdapterActionClass::benign;
    ProtocolObservationAdapterActionActorPolicy actor_policy =
        ProtocolObservationAdapterActionActorPolicy::user_mediated;
    ProtocolObservationAdapterControlKind control_kind = ProtocolObservationAdapterControlKind::text;
    ProtocolObservationAdapterActionPayload payload;
    bool accepted = false;
    std::optional<ProtocolObservationAdapterActionDenial> diagnostic;  // left out when absent
    bool marker_appended = false;
    std::optional<std::string> marker_event_kind_id;  // left out when absent
    friend bool operator==(const ProtocolObservationAdapterActionInvocation&,
                           const ProtocolObservationAdapterActionInvocation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionInvocation);
};
