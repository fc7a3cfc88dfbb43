/*
 * Builds observation records for tests from small helpers that fill shared parts such as anchors,
 * hints and artifact references. Each payload builder takes a flag: false leaves the optional
 * members absent, true fills them, and envelope wraps the result with its identifiers and the kind
 * taken from the payload. every_kind runs the builders through both forms, while outcome goes the
 * other way and turns text into one comparable string. Many values are chosen for edge cases:
 * empty but present, zero, the largest count, repeated list items and characters that need
 * escaping.
 */
#pragma once
// Small observation records built in code, one per payload kind, with every
// optional member either set or left absent, for the round-trip and document
// tests.

#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/observation_record.h"

namespace observation_fixtures {

inline ProtocolObservationTimeAnchor anchor_at(std::string wall_time) {
    ProtocolObservationTimeAnchor a;
    a.runtime_wall_time = std::move(wall_time);
    return a;
}

inline ProtocolObservationTimeAnchor full_anchor() {
    ProtocolObservationTimeAnchor a;
    a.runtime_wall_time = "2024-05-01T10:00:00Z";
    // Leading zeros are part of this text, so a reader that took it for a number would lose them.
    a.runtime_ordering_token = "00000000000000000042";
    a.provider_timestamp = "provider+12.5ms";
    a.clock_domain_id = "clock-main";
    // Empty but present, which has to stay distinct from an absent member after a round trip.
    a.clock_quality = "";
    return a;
}

inline ProtocolObservationArtifactReference artifact(std::string id) {
    ProtocolObservationArtifactReference r;
    r.artifact_id = std::move(id);
    // id was moved from in the line that set artifact_id, so the uri is built from the stored
    // identifier.
    r.uri = "stream-artifact://capture-7/" + r.artifact_id.text();
    r.retention_class = ProtocolObservationRetentionClass::summary;
    r.status = ProtocolObservationArtifactStatus::expired;
    r.schema_ref = "schema/trace-v2";
    return r;
}

inline ProtocolObservationPresentationHint full_hint() {
    ProtocolObservationPresentationHint h;
    // The quotes and the tab need escaping in JSON.
    h.label = "Stall \"A\"\tsecond";
    h.severity = ProtocolPresentationSeverity::warning;
    h.color = "#a0b1c2";
    h.icon = "flag";
    h.group = "";
    return h;
}

inline ProtocolObservationLifecycleRecord lifecycle(bool full) {
    ProtocolObservationLifecycleRecord r;
    r.session_id = "session-1";
    r.state = ProtocolObservationLifecycleState::completed;
    if (full) r.terminal_reason = ProtocolObservationTerminalReason::policy_rejected;
    return r;
}

inline ProtocolObservationChannelDeclaration channel(bool full) {
    ProtocolObservationChannelDeclaration r;
    r.session_id = "session-1";
    r.channel_id = "temp";
    r.channel_kind = "";
    r.value_shape = ProtocolObservationValueShape::enum_;
    r.sample_policy = ProtocolObservationSamplePolicy::externally_paced;
    r.direction = ProtocolObservationChannelDirection::bidi;
    // start is left at its default; stop, read and teardown get three different values, so a swap
    // between them would show.
    r.safety.stop = ProtocolObservationOperationSafety::safe_write;
    r.safety.read = ProtocolObservationOperationSafety::unknown;
    r.safety.teardown = ProtocolObservationOperationSafety::dangerous_write;
    r.safety.channel_direction = ProtocolObservationChannelDirection::out;
    r.buffer_policy.policy_kind = ProtocolObservationBufferPolicyKind::ring;
    if (full) {
        r.display_name = "Temperature";
        r.units = "°C";
        r.declared_rate = "10 Hz";
        r.clock_domain_id = "clock-main";
        // A budget of zero is a value, not an absent budget, and must come back as zero.
        r.buffer_policy.byte_budget = 0;
        r.buffer_policy.sample_budget = 18446744073709551615ull;
        r.buffer_policy.event_budget = 12;
        r.buffer_policy.time_budget = "PT30S";
        // raw stands twice because the list is kept as given, with no merging of duplicates.
        r.buffer_policy.retention = {ProtocolObservationRetentionClass::raw, ProtocolObservationRetentionClass::raw,
                                     ProtocolObservationRetentionClass::derived};
    }
    return r;
}

inline ProtocolObservationMarkerRecord marker(bool full) {
    ProtocolObservationMarkerRecord r;
    r.session_id = "session-1";
    r.marker_id = "marker-1";
    r.role = ProtocolObservationMarkerRole::center;
    r.shape = ProtocolObservationMarkerShape::interval;
    r.time_range.start = anchor_at("2024-05-01T10:00:01Z");
    if (full) {
        r.channel_id = "temp";
        r.time_range.end = full_anchor();
        r.open = true;
        r.label = "";
        r.tags = {"", "trip", "é/ü"};
        r.payload_ref = artifact("artifact-3");
        r.presentation = full_hint();
    }
    return r;
}

inline ProtocolObservationProviderRecord provider(bool full) {
    ProtocolObservationProviderRecord r;
    r.session_id = "session-1";
    r.record_id = "provider-1";
    r.provider_record_kind = "";
    if (full) {
        r.provider_record_kind = "vendor.trace-summary";
        r.channel_id = "temp";
        // Times need only be non-blank text, so a and b serve as well as dates.
        r.time_range = ProtocolObservationTimeRange{anchor_at("a"), anchor_at("b")};
        r.depends_on_artifact = artifact("artifact-4");
        r.depends_on_marker_id = "marker-1";
        r.label = "control\u0001char";
        // A present hint with no member set has to come back as present, not collapse into an
        // absent one.
        r.presentation = ProtocolObservationPresentationHint{};
    }
    return r;
}

inline ProtocolObservationQualityRecord quality(bool full) {
    ProtocolObservationQualityRecord r;
    r.session_id = "session-1";
    r.completeness = ProtocolObservationCompleteness::overflowed;
    r.source_classification = ProtocolObservationSourceClassification::backend_defined;
    if (full) {
        r.channel_id = "temp";
        r.dropped_sample_count = 0;
        r.missed_event_count = 18446744073709551615ull;
        r.limitation_summary = "ring buffer wrapped twice";
    }
    return r;
}

inline ProtocolObservationArtifactReference artifact_payload(bool full) {
    auto r = artifact("artifact-5");
    r.retention_class = ProtocolObservationRetentionClass::raw;
    r.status = ProtocolObservationArtifactStatus::available;
    // artifact fills schema_ref, so the short form has to clear it.
    if (!full) r.schema_ref.reset();
    return r;
}

// An envelope whose kind matches its payload, unless `kind` says otherwise.
template <class Body> ProtocolObservationRecord envelope(std::string record_id, std::string token, Body body) {
    ProtocolObservationRecord r;
    r.record_id = std::move(record_id);
    r.session_id = "session-1";
    r.ordering_token = std::move(token);
    r.payload.value = std::move(body);
    // payload_kind reads r.payload, so the payload must be stored first. A test that wants a
    // mismatch overwrites record_kind on the returned record.
    r.record_kind = payload_kind(r.payload);
    return r;
}

// Every payload kind, first with all optional members absent, then with all set.
inline std::vector<ProtocolObservationRecord> every_kind() {
    std::vector<ProtocolObservationRecord> out;
    // Six kinds in two forms give twelve records; the prefix in each record_id tells which form a
    // failure belongs to.
    for (bool full : {false, true}) {
        const std::string n = full ? "full-" : "min-";
        out.push_back(envelope(n + "lifecycle", n + "1", lifecycle(full)));
        out.push_back(envelope(n + "channel", n + "2", channel(full)));
        out.push_back(envelope(n + "marker", n + "3", marker(full)));
        out.push_back(envelope(n + "provider", n + "4", provider(full)));
        out.push_back(envelope(n + "quality", n + "5", quality(full)));
        out.push_back(envelope(n + "artifact", n + "6", artifact_payload(full)));
    }
    return out;
}

// "ok" and the compact text of what was read, or the error with its position.
template <class T> std::string outcome(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    if (!r) return r.error().to_string();
    // Writing the record out again makes accepted spellings comparable by their compact text, and
    // the ok prefix separates them from an error.
    return "ok " + codec::write_json_text(*r);
}

}  // namespace observation_fixtures
