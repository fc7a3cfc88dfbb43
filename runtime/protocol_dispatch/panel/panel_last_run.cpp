/*
 * Works out what the panel shows about the workflow run that ended last: a summary, one entry per
 * stage, and one location worth opening in the console. The journal is read as a span ordered
 * oldest first, so searches for the newest record walk it backwards, while the stage list walks it
 * forwards and lets later records overwrite earlier ones. A run counts as ended only when a
 * terminal run event and a terminal result in the envelope agree on its id. The summary feeds the
 * stage list, which takes its run id and canceled state from there. Console references are built
 * from stage results by four builders tried in a fixed order of preference.
 */
#include "runtime/protocol_dispatch/panel/panel_last_run.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "protocol/common/validated_text.h"
#include "runtime/connection_authority_derivation/runtime_texts.h"
#include "runtime/resident/resident_runtime.h"

namespace {

constexpr std::string_view kUnixNanosPrefix = "unix-nanos:";
// Kept as text because normalize_completed_at compares digit strings and never converts them to an
// integer.
constexpr std::string_view kLargestU64 = "18446744073709551615";

// A trimmed text, or none when nothing but white space was there.
std::optional<std::string> trimmed_text(const std::optional<std::string>& text) {
    // Absent and blank input give the same answer, so a summary of only spaces never reaches the
    // panel as an empty line.
    if (!text) return std::nullopt;
    const std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Turns a borrowed view into a string of its own, so a finished reference does not depend on the
// journal copy it was read from.
std::optional<std::string> owned(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    return std::string(*text);
}

// The newest terminal run event whose run the envelope reports as ended,
// with that run's first terminal result.
struct TerminalRunMatch {
    // Both pointers and the view borrow from the journal and envelope given to
    // newest_terminal_run, so a match must not outlive either of them. A returned match has both
    // pointers set; the null defaults never reach a caller.
    const EventEnvelope* event = nullptr;
    const TerminalResult* result = nullptr;
    std::string_view run_id;
};

// Walks from the newest event back and stops at the first one that passes all three tests:
// terminal run event, correlated run id, matching terminal result. If run B ended last but the
// envelope has no result for it, the search goes on and an older run A with a result is returned.
std::optional<TerminalRunMatch> newest_terminal_run(std::span<const EventEnvelope> journal,
                                                    const ProjectionEnvelope& envelope) {
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (!is_terminal_run_event(*it)) continue;
        const auto run_id = first_correlated_id(*it, ObjectType::workflow_run);
        if (!run_id) continue;
        const auto result =
            std::find_if(envelope.terminal_results.begin(), envelope.terminal_results.end(),
                         [&](const TerminalResult& r) { return r.correlation_target.object_id.text() == *run_id; });
        if (result != envelope.terminal_results.end()) return TerminalRunMatch{&*it, &*result, *run_id};
    }
    return std::nullopt;
}

// Skips stage results without a completion time, so a newer record of a stage still under way does
// not hide the time of an earlier finished one. The text is returned as recorded, without
// normalization.
std::optional<std::string> newest_stage_completion(std::span<const EventEnvelope> journal, std::string_view run_id) {
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (it->stage_result && it->stage_result->completed_at &&
            correlates_with(*it, ObjectType::workflow_run, run_id))
            return it->stage_result->completed_at;
    }
    return std::nullopt;
}

// The newest plan recorded for the run replaces earlier ones whole; plans are not merged. An empty
// list means that no plan was found or that the plan itself names no stages.
std::vector<Identifier> planned_stage_kinds(std::span<const EventEnvelope> journal, std::string_view run_id) {
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (!it->workflow_run_stage_plan || !correlates_with(*it, ObjectType::workflow_run, run_id)) continue;
        const auto& kinds = it->workflow_run_stage_plan->stage_kinds;
        return std::vector<Identifier>(kinds.begin(), kinds.end());
    }
    return {};
}

// The common last step of the log, evidence and artifact paths. Callers pass a location already
// trimmed and found non-empty, since nothing is checked here; only the summary is trimmed, and a
// blank one becomes none.
ProtocolPanelConsoleReference console_reference(std::string reference_id, ProtocolPanelConsoleReferenceKind kind,
                                                std::string_view location, const std::optional<std::string>& summary,
                                                std::string_view run_id, std::optional<std::string_view> stage_id) {
    ProtocolPanelConsoleReference reference;
    reference.reference_id = Identifier(std::move(reference_id));
    reference.reference_kind = kind;
    reference.location = std::string(location);
    reference.summary = trimmed_text(summary);
    reference.workflow_run_id = std::string(run_id);
    reference.stage_id = owned(stage_id);
    return reference;
}

using ReferenceBuilder = std::optional<ProtocolPanelConsoleReference> (*)(std::string_view,
                                                                          std::optional<std::string_view>,
                                                                          const StageResult&);

}  // namespace

bool is_terminal_lifecycle_state(LifecycleStateName state) {
    using S = LifecycleStateName;
    switch (state) {
        case S::retired:
        case S::completed:
        case S::rejected:
        case S::superseded:
        case S::passed:
        case S::failed:
        case S::interrupted:
        case S::skipped:
        case S::succeeded:
        case S::canceled:
        case S::lost:
        case S::resolved:
        case S::timed_out:
        case S::withdrawn: return true;
        // A state not listed above counts as still going. A new ending state must be added to the
        // list, or its runs are never found as ended and select_console_run keeps waiting for
        // them; the default label also keeps the compiler from pointing out the omission.
        default: return false;
    }
}

// The presence of the state delta is tested before its next state is read, so an event of the run
// family without a delta is simply not terminal.
bool is_terminal_run_event(const EventEnvelope& event) {
    return event.event_family == EventFamily::run && event.state_delta &&
           is_terminal_lifecycle_state(event.state_delta->next_state);
}

// When an event names several objects of the type, the first in correlation order wins. The view
// points into the event, which has to stay alive while the view is used.
std::optional<std::string_view> first_correlated_id(const EventEnvelope& event, ObjectType type) {
    for (const auto& reference : event.object_correlation)
        if (reference.object_type == type) return std::string_view(reference.object_id.text());
    return std::nullopt;
}

// Looks at every correlated object, unlike first_correlated_id, so an event that lists the run
// second still matches. Type and id must match on the same entry; a stage that shares the run's id
// does not count.
bool correlates_with(const EventEnvelope& event, ObjectType type, std::string_view id) {
    return std::any_of(event.object_correlation.begin(), event.object_correlation.end(),
                       [&](const ObjectReference& r) { return r.object_type == type && r.object_id.text() == id; });
}

// Exact, case-sensitive comparison: "HTML" is not in the set and is handled as an ordinary
// artifact.
bool is_html_artifact_kind(std::string_view kind) {
    return kind == "html_document" || kind == "console_html" || kind == "html";
}

// Rewrites a time given as bare decimal digits, read as milliseconds, into the prefixed nanosecond
// form; "1700000000000" becomes "unix-nanos:1700000000000000000". Empty text and text with any
// other character, such as a sign, a dash or an existing prefix, come back unchanged, so a second
// pass does no harm.
std::string normalize_completed_at(std::string text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    // Strips leading zeros, so "0012" leaves "12". For "000" the search finds no other digit and
    // returns npos; the min caps it at the text's size, as substr throws for a start beyond the
    // end.
    const std::string_view digits = std::string_view(text).substr(std::min(text.find_first_not_of('0'), text.size()));
    // Zero needs its own answer: with every digit stripped, the code below would append six zeros
    // to nothing and give "unix-nanos:000000".
    if (digits.empty()) return std::string(kUnixNanosPrefix) + "0";
    // Equal lengths of digits without leading zeros compare as their values.
    if (digits.size() > kLargestU64.size() || (digits.size() == kLargestU64.size() && digits > kLargestU64))
        return text;
    // Times 10^6 is six more zeros; doing it on the digits needs no integer
    // wider than the value itself.
    std::string out(kUnixNanosPrefix);
    out += digits;
    out += "000000";
    return out;
}

// Returns a copy of the id, because the match only borrows it from the journal.
std::optional<std::string> newest_terminal_run_id(std::span<const EventEnvelope> journal,
                                                  const ProjectionEnvelope& envelope) {
    const auto match = newest_terminal_run(journal, envelope);
    if (!match) return std::nullopt;
    return std::string(match->run_id);
}

// None when no run has ended by both the journal and the envelope. The terminal state and its
// reason come from the envelope's result, while the time and the ordering token come from the
// journal event.
std::optional<ProtocolPanelRunSummary> find_last_run_summary(std::span<const EventEnvelope> journal,
                                                             const ProjectionEnvelope& envelope) {
    const auto match = newest_terminal_run(journal, envelope);
    if (!match) return std::nullopt;
    const TerminalResult& result = *match->result;
    const EventEnvelope& event = *match->event;

    // The plan and the stage completion time come from the same journal copy
    // as the run itself, so one build never mixes two states of the journal.
    const std::span<const EventEnvelope> current = journal;

    ProtocolPanelRunSummary summary;
    summary.stage_kinds = planned_stage_kinds(current, match->run_id);
    summary.workflow_run_id = Identifier(std::string(match->run_id));
    summary.terminal_state = result.terminal_state;
    summary.reason = result.reason;
    summary.reason_source = result.reason_source;
    summary.evidence_or_recovery_reference = result.evidence_or_recovery_reference;
    std::optional<std::string> completed_at = event.timestamp;
    // The run event's own timestamp has precedence; a stage completion time only stands in when
    // that is absent. With neither, the summary's completion time stays unset.
    if (!completed_at) completed_at = newest_stage_completion(current, match->run_id);
    if (completed_at) summary.completed_at = normalize_completed_at(std::move(*completed_at));
    summary.ordering_token = OrderingToken(event.ordering_token);
    return summary;
}

std::optional<std::string> stage_completion_time(const ResidentRuntime& runtime, std::string_view run_id) {
    // The cloned journal is a temporary that lives until the end of this statement, which is long
    // enough because the result is a string of its own. The time is not normalized here, unlike
    // the one in the summary.
    return newest_stage_completion(runtime.clone_journal(), run_id);
}

// Yields one entry per stage id, in the order the stages first appear, each holding the data of
// its newest record. Records for stage A, then B, then A again give the list A, B, with A filled
// from the third record. No summary gives an empty list.
std::vector<ProtocolPanelStageResult> build_last_run_stage_results(
    std::span<const EventEnvelope> journal, const std::optional<ProtocolPanelRunSummary>& summary) {
    std::vector<ProtocolPanelStageResult> entries;
    if (!summary) return entries;
    const std::string_view run_id = summary->workflow_run_id.text();
    const bool run_canceled = summary->terminal_state == TerminalState::canceled;
    std::unordered_map<std::string, std::size_t> position;  // stage id -> index in `entries`

    for (const EventEnvelope& event : journal) {
        if (!event.stage_result || !correlates_with(event, ObjectType::workflow_run, run_id)) continue;
        const auto stage_id = first_correlated_id(event, ObjectType::stage);
        // Stage results are keyed by stage id, so a record that names no stage has no entry to go
        // to and is left out.
        if (!stage_id) continue;
        const StageResult& result = *event.stage_result;

        ProtocolPanelStageResult entry;
        entry.stage_id = Identifier(std::string(*stage_id));
        entry.stage_kind = Identifier(result.stage_kind);
        // A run that was canceled stopped its running stages with it; the
        // stage's own record never got the chance to say so.
        if (result.status == StageResultStatus::running && run_canceled) {
            entry.status = StageResultStatus::canceled;
            entry.summary = std::string(canceled_stage_summary);
        } else {
            entry.status = result.status;
            entry.summary = result.summary;
        }
        entry.stage_adapter_display_name = result.stage_adapter_identity.stage_adapter_display_name;
        // Built from this record alone. When a later record replaces the entry, a reference found
        // only in the earlier record goes with it.
        entry.console_reference = stage_console_reference(run_id, *stage_id, result);
        entry.diagnostics = result.diagnostics;
        entry.ordering_token = OrderingToken(event.ordering_token);

        // The index is taken before the push, so for a new stage it is exactly the slot that
        // push_back fills. For a known stage try_emplace leaves the stored index alone, and the
        // old entry is overwritten in place.
        const auto [at, inserted] = position.try_emplace(std::string(*stage_id), entries.size());
        if (inserted)
            entries.push_back(std::move(entry));
        else
            entries[at->second] = std::move(entry);
    }
    return entries;
}

// Picks the run whose console output to show. One requested run is chosen even while it is still
// going; with none requested, the newest ended run is used; with several, the answer is none until
// all have ended.
std::optional<std::string> select_console_run(const ResidentRuntime& runtime, std::span<const EventEnvelope> journal,
                                              const ProjectionEnvelope& envelope) {
    std::vector<std::string_view> runs;
    for (const auto& reference : envelope.request_run_correlation)
        if (reference.object_type == ObjectType::workflow_run) runs.push_back(reference.object_id.text());
    if (runs.size() == 1) return std::string(runs.front());
    if (runs.size() > 1) {
        // Several requested runs: only once all of them have ended is the
        // newest ended one unambiguous.
        const bool all_ended = std::all_of(runs.begin(), runs.end(), [&](std::string_view run) {
            // The state is asked of the runtime, not read from the journal span. A run the runtime
            // has no state for counts as not ended and so holds back the choice.
            const auto state = runtime.find_run_state(run);
            return state && is_terminal_lifecycle_state(*state);
        });
        if (!all_ended) return std::nullopt;
    }
    return newest_terminal_run_id(journal, envelope);
}

// The outer loop goes over kinds and the inner one over records, newest first. If the newest stage
// has only a log and an older stage has an HTML document, the HTML document is returned; swapping
// the loops would return the log.
std::optional<ProtocolPanelConsoleReference> find_console_reference(std::span<const EventEnvelope> journal,
                                                                    std::string_view run_id) {
    // A better kind anywhere in the run beats a worse kind in a newer record.
    constexpr ReferenceBuilder builders[] = {html_console_reference, log_console_reference, evidence_console_reference,
                                             artifact_console_reference};
    for (const ReferenceBuilder build : builders) {
        for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
            if (!it->stage_result || !correlates_with(*it, ObjectType::workflow_run, run_id)) continue;
            if (auto reference = build(run_id, first_correlated_id(*it, ObjectType::stage), *it->stage_result))
                return reference;
        }
    }
    return std::nullopt;
}

// Uses the same order of kinds as find_console_reference, but within a single stage result. The
// two orders are written out separately, so a change to one has to be made in the other for the
// stage list and the run's console to agree.
std::optional<ProtocolPanelConsoleReference> stage_console_reference(std::string_view run_id,
                                                                     std::optional<std::string_view> stage_id,
                                                                     const StageResult& result) {
    if (auto reference = html_console_reference(run_id, stage_id, result)) return reference;
    if (auto reference = log_console_reference(run_id, stage_id, result)) return reference;
    if (auto reference = evidence_console_reference(run_id, stage_id, result)) return reference;
    return artifact_console_reference(run_id, stage_id, result);
}

namespace {

// The newest artifact entry of the wanted side of the HTML line that makes a
// reference of the given kind.
std::optional<ProtocolPanelConsoleReference> newest_artifact_reference(std::string_view run_id,
                                                                       std::optional<std::string_view> stage_id,
                                                                       const StageResult& result, bool html,
                                                                       ProtocolPanelConsoleReferenceKind kind) {
    const auto& artifacts = result.artifact_references;
    for (auto it = artifacts.rbegin(); it != artifacts.rend(); ++it) {
        // With `html` true this skips the non-HTML entries, with false the HTML ones, so no
        // artifact can be offered under both kinds.
        if (is_html_artifact_kind(it->artifact_kind) != html) continue;
        // An entry without a usable location does not end the search; the next older one is tried.
        if (auto reference = artifact_reference_to_console(*it, kind, run_id, stage_id)) return reference;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProtocolPanelConsoleReference> html_console_reference(std::string_view run_id,
                                                                    std::optional<std::string_view> stage_id,
                                                                    const StageResult& result) {
    return newest_artifact_reference(run_id, stage_id, result, true, ProtocolPanelConsoleReferenceKind::html_document);
}

std::optional<ProtocolPanelConsoleReference> artifact_console_reference(std::string_view run_id,
                                                                        std::optional<std::string_view> stage_id,
                                                                        const StageResult& result) {
    return newest_artifact_reference(run_id, stage_id, result, false, ProtocolPanelConsoleReferenceKind::artifact);
}

// Tries the log named by the diagnostics first, then all logs from the last to the first. If the
// named log is not listed, or its location is missing, relative or not matched to the run, the
// second pass still gets its chance.
std::optional<ProtocolPanelConsoleReference> log_console_reference(std::string_view run_id,
                                                                   std::optional<std::string_view> stage_id,
                                                                   const StageResult& result) {
    const auto& logs = result.log_references;
    // The log the diagnostics were extracted from is the one that explains them.
    if (result.diagnostics && result.diagnostics->source_log_reference_id) {
        const std::string& source = *result.diagnostics->source_log_reference_id;
        const auto named =
            std::find_if(logs.begin(), logs.end(), [&](const StageLogReference& l) { return l.log_id == source; });
        if (named != logs.end())
            if (auto reference = log_reference_to_console(*named, run_id, stage_id)) return reference;
    }
    for (auto it = logs.rbegin(); it != logs.rend(); ++it)
        if (auto reference = log_reference_to_console(*it, run_id, stage_id)) return reference;
    return std::nullopt;
}

// Takes the last evidence entry with a non-blank location that matches the run. A relative path is
// not turned down here, unlike in log_reference_to_console.
std::optional<ProtocolPanelConsoleReference> evidence_console_reference(std::string_view run_id,
                                                                        std::optional<std::string_view> stage_id,
                                                                        const StageResult& result) {
    const auto& evidence = result.evidence_references;
    for (auto it = evidence.rbegin(); it != evidence.rend(); ++it) {
        if (!it->location) continue;
        const std::string_view location = trim_white_space(*it->location);
        if (location.empty() || !runtime_log_matches_run(location, run_id)) continue;
        auto reference = console_reference(it->evidence_id, ProtocolPanelConsoleReferenceKind::structured_evidence,
                                           location, it->summary, run_id, stage_id);
        // Set after the common builder has run, because only evidence entries carry a watermark
        // over to the reference.
        reference.source_watermark = it->source_watermark;
        return reference;
    }
    return std::nullopt;
}

std::optional<ProtocolPanelConsoleReference> log_reference_to_console(const StageLogReference& entry,
                                                                      std::string_view run_id,
                                                                      std::optional<std::string_view> stage_id) {
    if (!entry.location) return std::nullopt;
    const std::string_view location = trim_white_space(*entry.location);
    // A relative location would resolve against whatever folder the program
    // runs in, not where the producer wrote the log.
    if (location.empty() || !std::filesystem::path(location).is_absolute()) return std::nullopt;
    // An absolute path alone is not enough: the location must also match this run, so that a log
    // listed in the stage result but belonging elsewhere is not shown for it.
    if (!runtime_log_matches_run(location, run_id)) return std::nullopt;
    return console_reference(entry.log_id, ProtocolPanelConsoleReferenceKind::text_log, location, entry.summary, run_id,
                             stage_id);
}

// Asks only for a non-blank location; neither an absolute path nor a match with the run is
// required, unlike for logs. The caller chooses `kind`, and the entry's own artifact kind is not
// looked at here.
std::optional<ProtocolPanelConsoleReference> artifact_reference_to_console(const StageArtifactReference& entry,
                                                                           ProtocolPanelConsoleReferenceKind kind,
                                                                           std::string_view run_id,
                                                                           std::optional<std::string_view> stage_id) {
    if (!entry.location) return std::nullopt;
    const std::string_view location = trim_white_space(*entry.location);
    if (location.empty()) return std::nullopt;
    return console_reference(entry.artifact_id, kind, location, entry.summary, run_id, stage_id);
}
