/*
 * Models how a host offers actions and how one action is followed to its outcome. A host publishes
 * a catalog, a submit request names a target and an action from it, and a report gives the
 * outcome, which can then be asked for by session and request id. The `presentation_request_id` is
 * the thread through submit, report, result and read, so it must be carried over unchanged. The
 * records check no member against another; matching targets, revisions and actions is left to the
 * handlers.
 */
#pragma once
// The exchange between the runtime and a presentation host: the target a
// host document stands for, the actions it offers, the five requests and the
// two answers.  Every request and the two read records refuse keys they do
// not declare.  Generic members hold any JSON value and travel as JSON.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/codec/value.h"
#include "protocol/common/validated_text.h"

// The macro is given the enumerator names and no separate texts, so treat a rename here as a
// change to the protocol and not just to the C++ code.
PLORIMETH_ENUM(ProtocolPresentationPartId, graph, navigation, terminal, spatial, raster, scene, chrome, device_control,
               artifact);
PLORIMETH_ENUM(ProtocolPresentationOutcome, pending, applied, observed, refused, superseded, unavailable, unknown);

struct ProtocolPresentationTarget {
    Identifier runtime_session_id;
    Identifier frontend_connection_id;
    std::string host_incarnation;
    // May be absent, and the defaulted comparison counts that: a target without a document
    // incarnation is not equal to one that names it, even if the other three members agree.
    std::optional<std::string> document_incarnation;
    friend bool operator==(const ProtocolPresentationTarget&, const ProtocolPresentationTarget&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationTarget);
};

struct ProtocolPresentationAction {
    std::string action_id;
    codec::JsonValue parameter_schema;
    // Starts as false, so an action whose filler forgets this member is shown as not available. No
    // rule ties it to `unavailable_reason`; an available action may still hold a reason.
    bool available = false;
    std::optional<std::string> unavailable_reason;
    std::vector<ProtocolPresentationPartId> affected_parts;
    friend bool operator==(const ProtocolPresentationAction&, const ProtocolPresentationAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationAction);
};

// Body of the answer `presentation_host`.
struct ProtocolPresentationHost {
    ProtocolPresentationTarget target;
    std::string catalog_revision;
    std::vector<ProtocolPresentationAction> actions;
    friend bool operator==(const ProtocolPresentationHost&, const ProtocolPresentationHost&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationHost);
};

// Body of the answer `presentation_result`.
struct ProtocolPresentationResult {
    // Plain text here, while the report and get requests hold `Identifier` for such ids.
    // Converting from this answer back to a request therefore goes through that type.
    std::string runtime_session_id;
    std::string presentation_request_id;
    ProtocolPresentationTarget target;
    ProtocolPresentationOutcome outcome = ProtocolPresentationOutcome::pending;
    std::optional<std::string> reason;
    // Two kinds of emptiness exist in memory: an empty optional, and an optional that holds a JSON
    // null. They compare unequal, so code that builds results should settle on one.
    std::optional<codec::JsonValue> snapshot;
    friend bool operator==(const ProtocolPresentationResult&, const ProtocolPresentationResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationResult);
};

struct ProtocolPublishPresentationHost {
    std::string host_incarnation;
    std::optional<std::string> document_incarnation;
    std::string catalog_revision;
    std::vector<ProtocolPresentationAction> actions;
    friend bool operator==(const ProtocolPublishPresentationHost&, const ProtocolPublishPresentationHost&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPublishPresentationHost);
};

// A required generic member may hold null.
struct ProtocolSubmitPresentationAction {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    codec::JsonValue source;
    std::string action_id;
    // Any JSON value fits. Nothing in this record compares it with the `parameter_schema` of the
    // action named by `action_id`, so a handler that relies on the schema has to check it.
    codec::JsonValue payload;
    friend bool operator==(const ProtocolSubmitPresentationAction&, const ProtocolSubmitPresentationAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSubmitPresentationAction);
};

struct ProtocolReportPresentationResult {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    // `pending` is just the starting value in memory. The key is required, so a report that leaves
    // the outcome out is refused and not read as pending.
    ProtocolPresentationOutcome outcome = ProtocolPresentationOutcome::pending;
    std::optional<std::string> reason;
    std::optional<codec::JsonValue> snapshot;
    friend bool operator==(const ProtocolReportPresentationResult&, const ProtocolReportPresentationResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReportPresentationResult);
};

struct ProtocolGetPresentationResult {
    Identifier runtime_session_id;
    Identifier presentation_request_id;
    friend bool operator==(const ProtocolGetPresentationResult&, const ProtocolGetPresentationResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolGetPresentationResult);
};

struct ProtocolReadAppliedPresentation {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    // Being a vector, it keeps order and repeats: [graph, scene] and [scene, graph] are different
    // requests, and an empty list is a value the type can hold.
    std::vector<ProtocolPresentationPartId> parts;
    friend bool operator==(const ProtocolReadAppliedPresentation&, const ProtocolReadAppliedPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadAppliedPresentation);
};
