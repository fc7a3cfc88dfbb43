/*
 * Declares the envelope, the records nested in it, and the free functions that read and write
 * them. An envelope must have an id, a kind and a trace context; its other nine members are
 * optional and may be absent. Enum members carry initializers so that a default-built object has
 * defined values, but the field tables mark those keys required, so a read does not fall back on
 * them. Failures are returned through codec::Result.
 */
#pragma once
// The command envelope in which a client submits one command, and its
// companion records.  Read from a JSON object keyed by member name or from a
// JSON array of all members in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "protocol/common/validated_text.h"

// The declaration order counts: match_bounded_extension_surface_name turns a position in the name
// list straight into an enumerator, which holds as long as the values run from 0 without gaps.
PLORIMETH_ENUM(BoundedExtensionSurface, target_family_extension, worker_extension, policy_extension, evidence_extension,
               migration_extension, channel_resolution_foundation_extension);

struct ObjectReference {
    // Only the value of a default-built reference; JSON without object_type is refused, not read
    // as runtime_instance.
    ObjectType object_type = ObjectType::runtime_instance;
    Identifier object_id;
    friend bool operator==(const ObjectReference&, const ObjectReference&) = default;
    PLORIMETH_CODEC_TYPE(ObjectReference);
};

struct CommandKind {
    CommandCategory category = CommandCategory::inspection;
    // Plain text, unlike the Identifier members elsewhere, so its type sets no rule on the
    // content.
    std::string intent;
    std::optional<std::string> target_family_extension_kind;
    friend bool operator==(const CommandKind&, const CommandKind&) = default;
    PLORIMETH_CODEC_TYPE(CommandKind);
};

// Actor and risk class must both be given, so leaving the risk class out of the JSON does not make
// a command read_only_inspect. Approval and workspace trust may each be absent.
struct PolicyContext {
    ActorKind actor_kind = ActorKind::human_user;
    RiskSafetyClassification operation_risk_class = RiskSafetyClassification::read_only_inspect;
    std::optional<Identifier> approval_id;
    std::optional<WorkspaceTrust> workspace_trust;
    friend bool operator==(const PolicyContext&, const PolicyContext&) = default;
    PLORIMETH_CODEC_TYPE(PolicyContext);
};

// Only the trace id is required. The span ids are independent members: nothing in this record ties
// parent_span_id to the presence of span_id.
struct TraceContext {
    Identifier trace_id;
    std::optional<Identifier> span_id;
    std::optional<Identifier> parent_span_id;
    friend bool operator==(const TraceContext&, const TraceContext&) = default;
    PLORIMETH_CODEC_TYPE(TraceContext);
};

// Bounded by its closed set of surfaces and by its validated texts; no
// length or count limit applies.
struct BoundedExtensionData {
    BoundedExtensionSurface surface = BoundedExtensionSurface::target_family_extension;
    std::string schema_version;
    // May be empty, but the key must be present: the field table marks it required, as it does
    // source_ids.
    std::vector<ObjectReference> correlation;
    std::vector<SourceId> source_ids;
    OpaqueExtensionData data;
    friend bool operator==(const BoundedExtensionData&, const BoundedExtensionData&) = default;
    PLORIMETH_CODEC_TYPE(BoundedExtensionData);
};

// The optional ids are separate members with no rule between them here; a project_id may come
// without a workspace_id.
struct CommandEnvelope {
    Identifier command_id;
    CommandKind command_kind;
    std::optional<Identifier> client_session_id;
    std::optional<Identifier> workspace_id;
    std::optional<Identifier> project_id;
    std::optional<Identifier> target_family_id;
    std::optional<ObjectReference> correlation_target;
    std::optional<Identifier> idempotency_key;
    // When absent, the envelope says nothing about actor or risk; the initializers of
    // PolicyContext do not come into play.
    std::optional<PolicyContext> policy_context;
    TraceContext trace_context;
    std::optional<OrderingToken> ordering_token;
    std::optional<BoundedExtensionData> extension_data;
    friend bool operator==(const CommandEnvelope&, const CommandEnvelope&) = default;
    PLORIMETH_CODEC_TYPE(CommandEnvelope);
};

// The request record of `submit_command`.
struct ProtocolCommand {
    CommandEnvelope envelope;
    friend bool operator==(const ProtocolCommand&, const ProtocolCommand&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCommand);
};

// Each reader takes the JSON text of one record on its own, so a companion record can be read
// without an envelope around it.
codec::Result<CommandEnvelope> read_command_envelope(std::string_view text);
codec::Result<CommandKind> read_command_kind(std::string_view text);
codec::Result<PolicyContext> read_policy_context(std::string_view text);
codec::Result<TraceContext> read_trace_context(std::string_view text);
codec::Result<ObjectReference> read_object_reference(std::string_view text);
codec::Result<BoundedExtensionData> read_bounded_extension_data(std::string_view text);

// Three ways in for a surface: JSON text, where the name is quoted, an already parsed value, and
// the bare name.
codec::Result<BoundedExtensionSurface> read_bounded_extension_surface(std::string_view text);
codec::Result<BoundedExtensionSurface> read_bounded_extension_surface_from_value(codec::JsonValue value);
codec::Result<BoundedExtensionSurface> match_bounded_extension_surface_name(std::string_view name);
codec::JsonValue serialize_bounded_extension_surface_to_value(BoundedExtensionSurface surface);
codec::Result<void> write_bounded_extension_surface(BoundedExtensionSurface surface, std::string& out);
// No record places a surface where pre-formatted raw JSON is expected; the
// conversion refuses every surface.
codec::Result<codec::JsonValue> serialize_bounded_extension_surface_to_raw_value(BoundedExtensionSurface surface);

// The value form returns its result directly, while the text form fills the caller's string and
// returns a Result.
codec::JsonValue serialize_bounded_extension_data_to_value(const BoundedExtensionData& data);
codec::Result<void> write_bounded_extension_data(const BoundedExtensionData& data, std::string& out);
codec::JsonValue serialize_object_reference_to_value(const ObjectReference& reference);
codec::Result<void> write_object_reference(const ObjectReference& reference, std::string& out);
