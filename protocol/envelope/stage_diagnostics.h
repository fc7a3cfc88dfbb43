/*
 * Holds two independent result trees as plain values. StageDiagnosticSummary owns its diagnostics,
 * and StageConnectionAdmission owns a list of role verdicts, each with its own copies of the
 * binding, candidates and stages it mentions. Nothing here checks one field against another, so
 * whoever fills a struct must keep counts, lists and matches consistent. Optional fields keep "not
 * given" apart from an empty string or a zero.
 */
#pragma once
// What a stage's log said (the diagnostics extracted from it) and why the
// stage was or was not let onto its device links (one verdict per link
// role).  Only written.  Absent members and empty optional lists are left
// out; a presentation with nothing in it is {}.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/device_binding/diagnostic.h"
#include "protocol/device_binding/project_state.h"
#include "protocol/device_binding/link_roles.h"
#include "protocol/replay/replay_enumerations.h"

// The first word, `complete`, is also the starting value in StageDiagnosticSummary.
PLORIMETH_ENUM(StageDiagnosticExtractionStatus, complete, truncated, scan_limited, unsupported, parse_failed);

struct StageDiagnostic {
    // A diagnostic built without setting a severity is an error, not something milder.
    StageDiagnosticSeverity severity = StageDiagnosticSeverity::error;
    std::string message;
    std::optional<std::string> source_path;
    // A line of 0 is a value and gets written; leave the field unset when the position is unknown.
    std::optional<std::uint32_t> line;
    std::optional<std::uint32_t> column;
    std::optional<std::string> code;
    friend bool operator==(const StageDiagnostic&, const StageDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(StageDiagnostic);
};

// These are ids of presentation texts, not the texts themselves, and any subset of them may be
// set.
struct StageDiagnosticPresentation {
    std::optional<std::string> summary_presentation_id;
    std::optional<std::string> detail_presentation_id;
    std::optional<std::string> next_action_presentation_id;
    std::optional<std::string> extraction_notice_presentation_id;
    std::optional<std::string> open_log_label_presentation_id;
    std::optional<std::string> source_label_presentation_id;
    friend bool operator==(const StageDiagnosticPresentation&, const StageDiagnosticPresentation&) = default;
    PLORIMETH_CODEC_TYPE(StageDiagnosticPresentation);
};

// A summary carries the counts beside the list because the two can differ: 500 errors counted with
// 100 entries kept is a valid state. Code that needs totals should read the counts, not the size
// of `entries`.
struct StageDiagnosticSummary {
    std::vector<StageDiagnostic> entries;
    // As the extractor counted them, which may be more than `entries` kept.
    std::uint32_t error_count = 0;
    std::uint32_t warning_count = 0;
    // Together with the zero counts, this default makes an untouched summary read as a full
    // extraction that found nothing, so any other outcome has to be set explicitly.
    StageDiagnosticExtractionStatus extraction_status = StageDiagnosticExtractionStatus::complete;
    std::optional<std::string> source_log_reference_id;
    // An unset presentation leaves the key out, while a set one without ids is still written as an
    // empty object.
    std::optional<StageDiagnosticPresentation> presentation;
    friend bool operator==(const StageDiagnosticSummary&, const StageDiagnosticSummary&) = default;
    PLORIMETH_CODEC_TYPE(StageDiagnosticSummary);
};

// A binding differs from a candidate by its id; transport kind and device identity are common to
// both.
struct StageConnectionAdmissionBinding {
    std::string binding_id;
    std::string transport_kind;
    DeviceIdentity identity;
    friend bool operator==(const StageConnectionAdmissionBinding&, const StageConnectionAdmissionBinding&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmissionBinding);
};

struct StageConnectionAdmissionCandidate {
    std::string transport_kind;
    DeviceIdentity identity;
    friend bool operator==(const StageConnectionAdmissionCandidate&,
                           const StageConnectionAdmissionCandidate&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmissionCandidate);
};

struct StageReference {
    std::string stage_id;
    std::string stage_kind;
    friend bool operator==(const StageReference&, const StageReference&) = default;
    PLORIMETH_CODEC_TYPE(StageReference);
};

struct StageConnectionAdmissionSubstitution {
    std::string key;
    // Anything other than plain text must set the kind, since `value` is a string whichever kind
    // is chosen.
    StageConnectionAdmissionSubstitutionKind kind = StageConnectionAdmissionSubstitutionKind::text;
    std::string value;
    friend bool operator==(const StageConnectionAdmissionSubstitution&,
                           const StageConnectionAdmissionSubstitution&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmissionSubstitution);
};

struct StageConnectionAdmissionPresentation {
    std::optional<std::string> summary_presentation_id;
    std::optional<std::string> verdict_presentation_id;
    std::vector<StageConnectionAdmissionSubstitution> substitutions;
    friend bool operator==(const StageConnectionAdmissionPresentation&,
                           const StageConnectionAdmissionPresentation&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmissionPresentation);
};

// Tells for one role what was saved, what was found and what was decided. `verdict_code` is a free
// string here, so no closed set of codes is enforced by this type.
struct StageConnectionAdmissionRoleVerdict {
    std::string verdict_code;
    std::string role_id;
    // A role counts as required unless the producer says otherwise.
    LinkRoleBindingPolicy binding_policy = LinkRoleBindingPolicy::required;
    std::string consumer_id;
    std::string adapter_id;
    std::optional<StageConnectionAdmissionBinding> saved_binding;
    // A separate copy, not a reference into `considered_candidates`, so changing one does not
    // change the other.
    std::optional<StageConnectionAdmissionCandidate> matched_candidate;
    std::vector<StageConnectionAdmissionCandidate> considered_candidates;
    std::optional<DeviceBindingDiagnostic> diagnostic;
    std::vector<StageReference> requiring_stages;
    std::optional<StageConnectionAdmissionPresentation> presentation;
    friend bool operator==(const StageConnectionAdmissionRoleVerdict&,
                           const StageConnectionAdmissionRoleVerdict&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmissionRoleVerdict);
};

struct StageConnectionAdmission {
    std::string gate_code;
    std::vector<StageConnectionAdmissionRoleVerdict> role_verdicts;
    // The verdict lists are compared in order: the same verdicts in another sequence make two
    // admissions unequal.
    friend bool operator==(const StageConnectionAdmission&, const StageConnectionAdmission&) = default;
    PLORIMETH_CODEC_TYPE(StageConnectionAdmission);
};
