/*
 * Maps the stage diagnostic and connection admission structs to their JSON members, one record
 * table per struct. Two trees come out of it: a summary holding diagnostics, and an admission
 * holding role verdicts, which in turn hold bindings, candidates, stages and a presentation. The
 * member strings are the wire keys, and T is the struct being declared, so a field added to a
 * struct is not written until it is listed here.
 */
#include "protocol/envelope/stage_diagnostics.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// Path, line and column are independent options: a diagnostic may carry a line without a column,
// or neither.
PLORIMETH_RECORD(StageDiagnostic, required("severity", &T::severity), required("message", &T::message),
                 optional("source_path", &T::source_path, WriteRule::omit_absent),
                 optional("line", &T::line, WriteRule::omit_absent),
                 optional("column", &T::column, WriteRule::omit_absent),
                 optional("code", &T::code, WriteRule::omit_absent));

PLORIMETH_RECORD(StageDiagnosticPresentation,
                 optional("summary_presentation_id", &T::summary_presentation_id, WriteRule::omit_absent),
                 optional("detail_presentation_id", &T::detail_presentation_id, WriteRule::omit_absent),
                 optional("next_action_presentation_id", &T::next_action_presentation_id, WriteRule::omit_absent),
                 optional("extraction_notice_presentation_id", &T::extraction_notice_presentation_id,
                          WriteRule::omit_absent),
                 optional("open_log_label_presentation_id", &T::open_log_label_presentation_id, WriteRule::omit_absent),
                 optional("source_label_presentation_id", &T::source_label_presentation_id, WriteRule::omit_absent));

// `entries` has no omit_empty rule, unlike the lists in the admission records below. The counts
// are members of their own and are not worked out from the list.
PLORIMETH_RECORD(StageDiagnosticSummary, defaulted("entries", &T::entries), required("error_count", &T::error_count),
                 required("warning_count", &T::warning_count), required("extraction_status", &T::extraction_status),
                 optional("source_log_reference_id", &T::source_log_reference_id, WriteRule::omit_absent),
                 optional("presentation", &T::presentation, WriteRule::omit_absent));

PLORIMETH_RECORD(StageConnectionAdmissionBinding, required("binding_id", &T::binding_id),
                 required("transport_kind", &T::transport_kind), required("identity", &T::identity));

PLORIMETH_RECORD(StageConnectionAdmissionCandidate, required("transport_kind", &T::transport_kind),
                 required("identity", &T::identity));

PLORIMETH_RECORD(StageReference, required("stage_id", &T::stage_id), required("stage_kind", &T::stage_kind));

PLORIMETH_RECORD(StageConnectionAdmissionSubstitution, required("key", &T::key), required("kind", &T::kind),
                 required("value", &T::value));

// With both ids absent and no substitutions, each member is left out and an empty object remains.
PLORIMETH_RECORD(StageConnectionAdmissionPresentation,
                 optional("summary_presentation_id", &T::summary_presentation_id, WriteRule::omit_absent),
                 optional("verdict_presentation_id", &T::verdict_presentation_id, WriteRule::omit_absent),
                 defaulted("substitutions", &T::substitutions, WriteRule::omit_empty));

// An empty candidate or stage list is dropped together with its key, so a reader has to take a
// missing key as an empty list. The five required members are there whatever the verdict is.
PLORIMETH_RECORD(StageConnectionAdmissionRoleVerdict, required("verdict_code", &T::verdict_code),
                 required("role_id", &T::role_id), required("binding_policy", &T::binding_policy),
                 required("consumer_id", &T::consumer_id), required("adapter_id", &T::adapter_id),
                 optional("saved_binding", &T::saved_binding, WriteRule::omit_absent),
                 optional("matched_candidate", &T::matched_candidate, WriteRule::omit_absent),
                 defaulted("considered_candidates", &T::considered_candidates, WriteRule::omit_empty),
                 optional("diagnostic", &T::diagnostic, WriteRule::omit_absent),
                 defaulted("requiring_stages", &T::requiring_stages, WriteRule::omit_empty),
                 optional("presentation", &T::presentation, WriteRule::omit_absent));

// `role_verdicts` is declared without omit_empty, so the rule that drops empty lists inside a
// verdict does not apply to it.
PLORIMETH_RECORD(StageConnectionAdmission, required("gate_code", &T::gate_code),
                 defaulted("role_verdicts", &T::role_verdicts));
