/*
 * Plain data that is filled in member by member and turned into JSON through the codecs defined in
 * resident_answers.cpp. The catalog nests the principal, capability and destination records, and
 * the event batch nests the cursor that poll and query requests carry as well. Numbers, flags and
 * enumerations have in-class defaults, so a new record holds defined values before it is filled.
 * Nothing in the records makes their members agree, so the code that fills one must keep related
 * flags, reasons and lists in step. The catalog can fail to write, so it goes out through the
 * checked functions at the end.
 */
#pragma once
// Answer records of the resident session: the access catalog, the event
// batch and cursor, session open/heartbeat/close, runtime health, control
// submission and run abort.  The two action enumerations that the
// control-submission and run-abort requests carry stand with those requests;
// the catalog's overflow, which only the failure answer carries, stands with
// it (failure.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/common/operation_kind.h"
#include "protocol/envelope/failure_bodies.h"
#include "protocol/envelope/resident_bodies.h"
#include "protocol/envelope/resident_requests.h"
#include "protocol/envelope/runtime_vocabularies.h"
#include "protocol/envelope/workflow_vocabularies.h"
#include "protocol/common/validated_text.h"

struct ProtocolResidentAccessPrincipal {
    // These defaults only give a new record a defined value; both keys are required on the wire,
    // so reading replaces them.
    ClientKind client_kind = ClientKind::cli;
    ClientRole client_role = ClientRole::observer;
    std::optional<PanelMode> panel_mode;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessPrincipal);
};

struct ProtocolResidentReadCapability {
    std::string capability_id;
    // A starting value and not a marker for "unset": a capability whose kind was never assigned
    // goes out as report_preparation, so set it explicitly.
    ProtocolOperationKind operation_kind = ProtocolOperationKind::report_preparation;
    std::string delivery_class;
    ClientRole minimum_role = ClientRole::observer;
    std::string revision_class;
    std::string request_payload_kind;
    std::string response_payload_kind;
    PLORIMETH_CODEC_TYPE(ProtocolResidentReadCapability);
};

// JSON text produced by a capability's owner.  It is written as the document
// it parses to, never as the text: compact, object members in key order.
struct ProtocolParameterSchema {
    // Either the owner's own text or, after reading, the codec's reprinted form, so compare
    // schemas as parsed JSON and not as strings. It starts out empty, which is not a JSON
    // document, so it has to be set before a catalog is written.
    std::string text;
};

// The one record here that can make writing a catalog fail, through its parameter_schema.
struct ProtocolResidentActionCapability {
    std::string capability_id;
    ProtocolOperationKind operation_kind = ProtocolOperationKind::report_preparation;
    std::string request_payload_kind;
    std::string response_payload_kind;
    std::vector<std::string> alternate_response_payload_kinds;
    std::string authority_tier;
    // Starts as false, so an action is offered to the connection only once the filling code says
    // so. Nothing ties it to unavailable_reason: setting one does not change the other.
    bool available_to_connection = false;
    std::optional<std::string> unavailable_reason;
    ProtocolParameterSchema parameter_schema;
    PLORIMETH_CODEC_TYPE(ProtocolResidentActionCapability);
};

struct ProtocolResidentControlDestination {
    std::string semantic_destination_id;
    std::string surface_id;
    std::string surface_revision;
    std::string control_id;
    ProtocolPanelControlBody control;
    std::string authority_tier;
    bool available_to_connection = false;
    std::optional<std::string> unavailable_reason;
    // Operation kinds and not capability ids, in contrast to the string ids above.
    std::vector<ProtocolOperationKind> result_operations;
    PLORIMETH_CODEC_TYPE(ProtocolResidentControlDestination);
};

// Brings together what one connection may read, do and control. The operation kinds in its reads
// and actions are not compared with negotiated_operations here, so the code that builds the
// catalog has to keep them consistent.
struct ProtocolResidentAccessCatalog {
    std::optional<ProtocolPresentationHostBody> presentation;
    std::optional<std::string> presentation_unavailable_reason;
    std::uint32_t contract_version = 0;
    std::string runtime_session_id;
    ProtocolResidentAccessPrincipal principal;
    std::vector<ProtocolOperationKind> negotiated_operations;
    std::vector<ProtocolResidentReadCapability> reads;
    std::vector<ProtocolResidentActionCapability> actions;
    std::string surface_id;
    std::string surface_revision;
    ProtocolControlAuthorityStateBody control_authority;
    std::vector<ProtocolResidentControlDestination> controls;
    std::vector<ProtocolPanelSettingsFieldDestinationBody> settings_fields;
    std::vector<ProtocolPanelStageAdapterSelectionDestinationBody> stage_adapter_selections;
    std::vector<ProtocolPanelFencedAuthorityOperationDestinationBody> fenced_authority_operations;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessCatalog);
};

// Where to resume and which events to select; each part may be absent. In the array form, [null,
// null, null, null] is a complete cursor whose max_events is absent, so a new member placed before
// the limit would shift the positions.
struct ProtocolEventCursor {
    std::optional<OrderingToken> after_ordering_token;
    std::optional<EventFamily> event_family;
    std::optional<EventSourceActor> source_actor;
    std::optional<ObjectReference> object;
    std::optional<std::uint32_t> max_events;
    // Needed because the poll and query requests hold a cursor and compare themselves member by
    // member; without it their defaulted comparison, and that of the whole request payload, would
    // not work.
    friend bool operator==(const ProtocolEventCursor&, const ProtocolEventCursor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEventCursor);
};

struct ProtocolEventBatch {
    std::vector<ProtocolEventRecordBody> events;
    std::optional<std::string> source_watermark;
    // The same type that poll and query requests carry, so it can be placed in the next request
    // without conversion.
    ProtocolEventCursor next_cursor;
    bool has_more = false;
    PLORIMETH_CODEC_TYPE(ProtocolEventBatch);
};

struct ProtocolLinkRoleAuthorityStatus {
    struct Ready {};
    struct CompositionConflict {
        ProtocolLinkRoleCompositionFailureBody failure;
    };
    // Ready comes first, so a default-constructed status, and with it a new session-opened answer,
    // reports ready. Assign the conflict explicitly when there is one.
    std::variant<Ready, CompositionConflict> value;
    PLORIMETH_CODEC_TYPE(ProtocolLinkRoleAuthorityStatus);
};

struct ProtocolResidentSessionOpened {
    std::string runtime_session_id;
    std::string workspace_state_root;
    std::string canonical_workspace_state_root;
    bool panel_stream_ready = false;
    ProtocolLinkRoleAuthorityStatus link_role_authority_status;
    PLORIMETH_CODEC_TYPE(ProtocolResidentSessionOpened);
};

struct ProtocolResidentSessionHeartbeat {
    std::string runtime_session_id;
    std::string canonical_workspace_state_root;
    bool healthy = false;
    bool panel_stream_ready = false;
    PLORIMETH_CODEC_TYPE(ProtocolResidentSessionHeartbeat);
};

// The body of both `resident_session_closed` and `resident_session_shutdown`.
struct ProtocolResidentSessionClosed {
    std::string runtime_session_id;
    std::string canonical_workspace_state_root;
    PLORIMETH_CODEC_TYPE(ProtocolResidentSessionClosed);
};

// The value unknown is the default in ProtocolRuntimeHealth, so a record nobody has assessed does
// not claim to be ready.
PLORIMETH_ENUM(ProtocolRuntimeHealthStatus, unknown, ready, degraded, unavailable);

struct ProtocolRuntimeHealth {
    std::optional<std::string> runtime_instance_id;
    std::optional<std::string> source_watermark;
    ProtocolRuntimeHealthStatus status = ProtocolRuntimeHealthStatus::unknown;
    PLORIMETH_CODEC_TYPE(ProtocolRuntimeHealth);
};

PLORIMETH_ENUM(ProtocolControlSubmissionPhase, bound, prevented, dispatching, running, settled);

// The phase and the two flags are separate members with no rule between them:
// cancellation_requested may be true while phase is still running, so look at each one that
// matters.
struct ProtocolControlSubmission {
    std::string runtime_session_id;
    std::string submission_key;
    ProtocolControlSubmissionPhase phase = ProtocolControlSubmissionPhase::bound;
    bool cancellation_requested = false;
    std::optional<std::string> workflow_run_id;
    bool physically_settled = false;
    PLORIMETH_CODEC_TYPE(ProtocolControlSubmission);
};

// Describes a run with independent flags instead of a single state. A requested stop or
// interruption and physical settling are told apart, so a request flag alone does not show that
// the run has ended.
struct ProtocolRunAbortState {
    std::string workflow_run_id;
    std::optional<std::string> dialog_id;
    std::optional<std::string> stage_id;
    std::optional<std::string> stage_kind;
    bool stage_running = false;
    bool final_stage = false;
    bool transition_held = false;
    bool stop_after_stage_requested = false;
    bool interruption_requested = false;
    bool final_stage_completed = false;
    bool physically_settled = false;
    PLORIMETH_CODEC_TYPE(ProtocolRunAbortState);
};

namespace codec {
// Written as the parsed document; a text that is not JSON makes the
// resident-session writers below fail before anything is written.
template <> struct Codec<ProtocolParameterSchema> {
    // Declared as a full specialization because the type has no PLORIMETH_CODEC_TYPE line of its
    // own. It must be visible before a record containing a schema is first read or written.
    static Result<ProtocolParameterSchema> read(Source& source);
    static void write(const ProtocolParameterSchema& value, Sink& sink);
};
}  // namespace codec

// The one fallible part of these records: every `parameter_schema` must be
// JSON.  Gives the reader's error for the first that is not.
codec::Result<void> check_parameter_schemas(const ProtocolResidentAccessCatalog& catalog);

// Use this and not the codec directly: the codec writes null for a bad schema, while this returns
// the parse error and leaves out unchanged.
codec::Result<void> write_protocol_resident_access_catalog(const ProtocolResidentAccessCatalog& catalog,
                                                           std::string& out);
// The same guarantee for callers that want a JSON value to embed: either the whole catalog or the
// first schema's error.
codec::Result<codec::JsonValue> serialize_protocol_resident_access_catalog_to_value(
    const ProtocolResidentAccessCatalog& catalog);

codec::Result<ProtocolEventCursor> read_protocol_event_cursor(std::string_view text);
// Takes the value by copy or move, so a caller that is finished with it can move it in.
codec::Result<ProtocolEventCursor> read_protocol_event_cursor_from_value(codec::JsonValue value);

codec::Result<ProtocolControlSubmissionAction> read_protocol_control_submission_action(std::string_view text);
codec::Result<ProtocolControlSubmissionAction> read_protocol_control_submission_action_from_value(
    codec::JsonValue value);
codec::Result<ProtocolRunAbortAction> read_protocol_run_abort_action(std::string_view text);
codec::Result<ProtocolRunAbortAction> read_protocol_run_abort_action_from_value(codec::JsonValue value);
