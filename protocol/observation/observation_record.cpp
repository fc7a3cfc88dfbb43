/*
 * Binds observation records and their payloads to wire keys, and offers lookups over a record's
 * kind, lifecycle state and session. A record carries one payload out of a union, and the
 * payload's variant index doubles as its record kind. The lookups rest on that numbering:
 * payload_kind turns the index into a kind, and diagnostic_name turns a kind back into the
 * variant's name. A compile-time check compares both name tables, so a change to one without the
 * other stops the build.
 */
#include "protocol/observation/observation_record.h"

#include "protocol/codec/declare.h"

// Enumerations.

// Shared records.  All members are written, absent optionals as null.

PLORIMETH_RECORD(ProtocolObservationTimeAnchor, optional("runtime_wall_time", &T::runtime_wall_time),
                 optional("runtime_ordering_token", &T::runtime_ordering_token),
                 optional("provider_timestamp", &T::provider_timestamp),
                 optional("clock_domain_id", &T::clock_domain_id), optional("clock_quality", &T::clock_quality));

// A range without an end writes end as null; start alone is enough to make one.
PLORIMETH_RECORD(ProtocolObservationTimeRange, required("start", &T::start), optional("end", &T::end));

PLORIMETH_RECORD(ProtocolObservationPresentationHint, optional("label", &T::label), optional("severity", &T::severity),
                 optional("color", &T::color), optional("icon", &T::icon), optional("group", &T::group));

PLORIMETH_RECORD(ProtocolObservationArtifactReference, required("artifact_id", &T::artifact_id),
                 required("uri", &T::uri), required("retention_class", &T::retention_class),
                 required("status", &T::status), optional("schema_ref", &T::schema_ref));

PLORIMETH_RECORD(ProtocolObservationSafetyDeclaration, required("start", &T::start), required("stop", &T::stop),
                 required("read", &T::read), required("teardown", &T::teardown),
                 required("channel_direction", &T::channel_direction));

// A policy that limits bytes only still writes the three other budgets, as null.
PLORIMETH_RECORD(ProtocolObservationBufferPolicy, required("policy_kind", &T::policy_kind),
                 optional("byte_budget", &T::byte_budget), optional("sample_budget", &T::sample_budget),
                 optional("event_budget", &T::event_budget), optional("time_budget", &T::time_budget),
                 required("retention", &T::retention));

// Payload records.

PLORIMETH_RECORD(ProtocolObservationLifecycleRecord, required("session_id", &T::session_id),
                 required("state", &T::state), optional("terminal_reason", &T::terminal_reason));

PLORIMETH_RECORD(ProtocolObservationChannelDeclaration, required("session_id", &T::session_id),
                 required("channel_id", &T::channel_id), optional("display_name", &T::display_name),
                 required("channel_kind", &T::channel_kind), optional("units", &T::units),
                 required("value_shape", &T::value_shape), required("sample_policy", &T::sample_policy),
                 required("direction", &T::direction), optional("declared_rate", &T::declared_rate),
                 optional("clock_domain_id", &T::clock_domain_id), required("safety", &T::safety),
                 required("buffer_policy", &T::buffer_policy));

PLORIMETH_RECORD(ProtocolObservationMarkerRecord, required("session_id", &T::session_id),
                 required("marker_id", &T::marker_id), optional("channel_id", &T::channel_id),
                 required("role", &T::role), required("shape", &T::shape), required("time_range", &T::time_range),
                 required("open", &T::open), optional("label", &T::label), required("tags", &T::tags),
                 optional("payload_ref", &T::payload_ref), optional("presentation", &T::presentation));

// Unlike a marker, a provider record may lack a time range.
PLORIMETH_RECORD(ProtocolObservationProviderRecord, required("session_id", &T::session_id),
                 required("record_id", &T::record_id), optional("channel_id", &T::channel_id),
                 required("provider_record_kind", &T::provider_record_kind), optional("time_range", &T::time_range),
                 optional("depends_on_artifact", &T::depends_on_artifact),
                 optional("depends_on_marker_id", &T::depends_on_marker_id), optional("label", &T::label),
                 optional("presentation", &T::presentation));

PLORIMETH_RECORD(ProtocolObservationQualityRecord, required("session_id", &T::session_id),
                 optional("channel_id", &T::channel_id), required("completeness", &T::completeness),
                 required("source_classification", &T::source_classification),
                 optional("dropped_sample_count", &T::dropped_sample_count),
                 optional("missed_event_count", &T::missed_event_count),
                 optional("limitation_summary", &T::limitation_summary));

// The payload's variant names are the record kind's wire names, in the same
// order, so a variant index is a record kind.
PLORIMETH_UNION(ProtocolObservationRecordPayload, "", newtype("lifecycle", "Lifecycle"),
                newtype("channel_declared", "ChannelDeclared"), newtype("marker", "Marker"),
                newtype("provider_record", "ProviderRecord"), newtype("quality", "Quality"),
                newtype("artifact_reference", "ArtifactReference"));

// The record's record_kind is a member of its own, not derived from the payload by this binding;
// payload_kind gives the value that agrees with the payload.
PLORIMETH_RECORD(ProtocolObservationRecord, required("record_id", &T::record_id),
                 required("session_id", &T::session_id), required("ordering_token", &T::ordering_token),
                 required("record_kind", &T::record_kind), required("payload", &T::payload));

// The payload's variant names must stay the record kind's names, index by
// index: the store reads a variant index as a kind.
static_assert([] {
    constexpr auto& variants = codec::UnionSpec<ProtocolObservationRecordPayload>::variants;
    constexpr auto& kinds = codec::EnumSpec<ProtocolObservationRecordKind>::names;
    // The lengths are compared first, so that one index is valid in both tables throughout the
    // loop.
    if (variants.size() != kinds.size()) return false;
    // The order counts as well as the spelling: index 1 must be "channel_declared" in both tables,
    // and swapping two entries in one of them fails here.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (variants[i].wire != kinds[i]) return false;
    return true;
}());

// Takes the name from the union's variant table rather than from a list of its own, so a new kind
// needs no change here. A kind with value 1 gives "ChannelDeclared", where the wire name is
// "channel_declared". The value must be a declared kind, since it is used as an index without a
// range check.
std::string_view diagnostic_name(ProtocolObservationRecordKind kind) {
    return codec::UnionSpec<ProtocolObservationRecordPayload>::variants[static_cast<std::size_t>(kind)].camel;
}

std::string_view diagnostic_name(ProtocolObservationLifecycleState state) {
    // The names follow the enumerators of the lifecycle state by position, so value 2 gives
    // "Running". The static_assert above covers record kinds only; a state that is added or moved
    // needs the same change here. The array is static and holds views of literals, so a returned
    // view stays valid.
    static constexpr std::array<std::string_view, 7> names = {"Configured", "Starting", "Running", "Stopping",
                                                              "Completed",  "Failed",   "Canceled"};
    return names[static_cast<std::size_t>(state)];
}

// Relies on the agreement checked above: a payload holding its third alternative has index 2 and
// so becomes the kind named "marker". The variant must hold a value, because a valueless one
// reports an index that is no kind.
ProtocolObservationRecordKind payload_kind(const ProtocolObservationRecordPayload& payload) {
    return static_cast<ProtocolObservationRecordKind>(payload.value.index());
}

// Returns a pointer into the payload, not a copy, so it is good only while the payload lives and
// keeps the same alternative. Callers must not pass a temporary and keep the result, and must
// expect null for a payload that names no session.
const Identifier* payload_session_id(const ProtocolObservationRecordPayload& payload) {
    // The lambda states its return type because std::visit needs the same type from each
    // alternative, and the two branches would otherwise deduce a pointer and nullptr_t.
    return std::visit(
        [](const auto& record) -> const Identifier* {
            // The test is made at compile time for each alternative, so a payload type without a
            // session_id member still compiles and yields null. The artifact reference is such a
            // case: its binding above has no session_id. A new payload type that has the member is
            // picked up without a change here.
            if constexpr (requires { record.session_id; })
                return &record.session_id;
            else
                return nullptr;
        },
        payload.value);
}
