/*
 * Lists replays page by page, walking the publication store from its newest artifact record back
 * to older ones and turning each usable capture into one summary. A cursor is a store position
 * used as an exclusive upper bound, and a page ends when it is full, when the scan budget is spent
 * or when the records run out. The collected summaries are then sorted, and health, diagnostics
 * and repair offers are added. A pending repair problem bypasses all this and gives a degraded
 * answer without replays.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/list.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_state_repair.h"

namespace observation_replay {

namespace {

// Requests without a limit get 50 replays, and larger wishes are cut to 200 without an error, so
// asking for 500 returns at most 200. The scan budget counts artifact records looked at, including
// rejected ones, which bounds the work when few records qualify.
constexpr std::size_t kDefaultPageSize = 50;
constexpr std::size_t kMaxPageSize = 200;
constexpr std::size_t kScanBudget = 1600;

bool is_listed_record(const ProtocolObservationRecord& record) {
    return std::holds_alternative<ProtocolObservationArtifactReference>(record.payload.value);
}

// Compares codes only: a second diagnostic with the same code is dropped even if its message
// differs.
void push_diagnostic_once(std::vector<ProtocolDiagnostic>& diagnostics, std::string_view code,
                          std::string_view message) {
    if (std::none_of(diagnostics.begin(), diagnostics.end(), [&](const auto& d) { return d.code == code; }))
        diagnostics.push_back({std::string(code), std::string(message)});
}

// Returns true only if there is at least one generation and each has a manifest marked as cleaned.
// A missing manifest counts as not cleaned, and a capture without generations gives false, so
// neither hides a replay from the list.
bool capture_artifacts_all_cleaned(const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                   const RuntimeStreamCaptureRecord& capture) {
    bool any = false;
    for (const auto& track : capture.logical_tracks)
        for (const auto& generation : track.generations) {
            const auto* manifest = stream_artifact::get_artifact_manifest(catalog, generation.artifact_id);
            if (!manifest || !stream_artifact::is_cleaned(*manifest)) return false;
            any = true;
        }
    return any;
}

// The reasons are copied into reason_codes before they are moved into the invocation; swapping the
// two would leave the codes empty. The invocation is set only when a repair is available.
ProtocolObservationReplayRepairAvailability new_repair_availability(bool available, bool recommended,
                                                                    std::vector<std::string> reasons) {
    ProtocolObservationReplayRepairAvailability out;
    out.available = available;
    out.recommended = recommended;
    out.reason_codes = reasons;
    if (available)
        out.invocation = ProtocolObservationReplayRepairInvocation{
            ProtocolOperationKind::preview_observation_replay_repair,
            ProtocolOperationKind::run_observation_replay_repair, std::move(reasons)};
    return out;
}

// Offered when the repair preview finds something it would change.
ProtocolObservationReplayRepairAvailability preview_repair_availability(const ReplayRequestContext& context,
                                                                        std::string reason_code) {
    const auto preview = repair_replay_state(context, reason_code, false);
    const bool available = preview.outcome == ProtocolObservationReplayRepairOutcome::repairable ||
                           preview.outcome == ProtocolObservationReplayRepairOutcome::partially_repaired;
    // A repair is recommended here even when the preview finds none available, so the caller still
    // learns the reason code.
    return new_repair_availability(available, true, {std::move(reason_code)});
}

ProtocolObservationReplayList list_answer_for_load_problem(const PendingRepairProblem& problem,
                                                           ProtocolObservationReplayRepairAvailability availability) {
    ProtocolObservationReplayList answer;
    answer.diagnostics.push_back({problem.code, problem.message});
    answer.subsystem_health = ProtocolObservationReplaySubsystemHealth::degraded;
    answer.repair = std::move(availability);
    return answer;
}

}  // namespace

// Turns the cursor text into the exclusive upper bound for store positions. Without a cursor the
// bound is the record count, so the scan starts at the newest record. With 40 records, "+12" and
// "12" both give 12, while "41", "-1", "1x" and an empty text are refused. Zero is accepted and
// leaves nothing to list.
std::expected<std::size_t, ProtocolFailure> parse_list_cursor(const std::optional<std::string>& cursor,
                                                              std::size_t record_count) {
    if (!cursor) return record_count;
    std::string_view text = *cursor;
    // std::from_chars does not accept a leading plus sign, so one is removed first. A second one
    // fails the digit check.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::uint64_t value = 0;
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digit check refuses empty text, and ec catches numbers too large for 64 bits, which the
    // digit check alone would let through.
    if (!digits || ec != std::errc{} || end != text.data() + text.size() || value > record_count)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_list_cursor_invalid, "observation replay list cursor is invalid"));
    return static_cast<std::size_t>(value);
}

ReplayAnswer<ProtocolObservationReplayList> handle_list_observation_replays(
    const ReplayRequestContext& context, const ProtocolObservationReplayListRequest& request) {
    // Comes before the checks on limit and cursor, so a pending problem is reported even for a
    // request that would otherwise be refused.
    if (context.pending_repair_problem)
        return list_answer_for_load_problem(*context.pending_repair_problem,
                                            preview_repair_availability(context, context.pending_repair_problem->code));
    if (request.max_replays && *request.max_replays == 0)
        return failure_answer(FailureCode::replay_list_limit_invalid,
                              "observation replay list limit must be greater than zero");
    const std::size_t page_size = std::min<std::size_t>(request.max_replays.value_or(kDefaultPageSize), kMaxPageSize);
    // Stands in when the context has no store, so that the listing comes out empty instead of
    // failing. It is static because store keeps a reference to it.
    static const recording_storage::ObservationStore kEmptyStore;
    const auto& store = context.publication_store ? *context.publication_store : kEmptyStore;
    auto start = parse_list_cursor(request.cursor, store.records.size());
    if (!start) return std::unexpected(std::move(start.error()));
    auto catalog = context_catalog(context);
    if (!catalog)
        return failure_answer(FailureCode::replay_authority_unavailable,
                              "observation replay stream artifact catalog is unavailable");

    ProtocolObservationReplayList answer;
    std::vector<std::pair<ProtocolObservationReplaySummary, std::size_t>> collected;
    std::set<std::string> listed;
    std::size_t scanned = 0;
    const auto& positions = store.artifact_record_positions;
    // Walks backwards for newest first. The cursor depends on the positions being in ascending
    // order, since everything at or above the bound is skipped as already seen.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const std::size_t position = *it;
        if (position >= store.records.size() || position >= *start) continue;
        const auto& record = store.records[position];
        if (!is_listed_record(record)) continue;
        ++scanned;
        // The body is a lambda so that a return skips just this record while the budget check
        // after it still runs.
        [&] {
            const auto& reference = std::get<ProtocolObservationArtifactReference>(record.payload.value);
            if (reference.status != ProtocolObservationArtifactStatus::available) return;
            const auto* manifest = stream_artifact::find_artifact_manifest_by_uri(**catalog, reference.uri);
            if (!manifest) return;
            const auto* capture = stream_artifact::find_capture_record_by_id(**catalog, manifest->capture_id);
            if (!capture) return;
            // When the observation problem is withheld only archived captures are listed, and
            // otherwise only those that are not archived.
            if (capture->archived_at.has_value() != context.observation_problem_withheld) return;
            if (capture_artifacts_all_cleaned(**catalog, *capture)) return;
            if (!Identifier::make(capture->capture_id)) return;
            // Several records can point to one capture, and the first to get this far, the newest,
            // claims it. Doing this before the page check keeps a repeat of a listed capture from
            // ending the page.
            if (!listed.insert(capture->capture_id).second) return;
            // The page is full and a further candidate exists. The bound is exclusive, so one is
            // added to let the next page begin with this record: a candidate at position 41 gives
            // cursor 42. A page that is exactly full with no further candidate gets no cursor from
            // here.
            if (collected.size() >= page_size) {
                answer.next_cursor = std::to_string(position + 1);
                return;
            }
            auto state = build_replay_publication_state(context, **catalog, *capture, capture->capture_id);
            if (!state) return;
            auto& summary = state->record.summary;
            summary.observation_problem.reset();
            if (!context.observation_problem_withheld &&
                context.observation_problem_replay_id == summary.replay_id.text())
                summary.observation_problem = context.observation_problem;
            collected.emplace_back(std::move(summary), state->last_store_position);
        }();
        if (answer.next_cursor) break;
        // This record has been dealt with, so its own position becomes the bound: stopping at
        // position 300 makes the next page start below 300. At position 0 nothing older is left,
        // and no cursor is needed. Such a page may hold few replays or none and still have a
        // successor.
        if (scanned >= kScanBudget && position != 0) {
            answer.next_cursor = std::to_string(position);
            break;
        }
    }
    // Replays are ordered by the last store position of their built state, newest first, which
    // need not be the position where the scan met them. The replay id settles ties.
    std::stable_sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first.replay_id.text() < b.first.replay_id.text();
    });
    for (auto& [summary, position] : collected) answer.replays.push_back(std::move(summary));
    if (answer.next_cursor)
        answer.diagnostics.push_back(
            {"observation_replay_list_truncated_partial",
             "observation replay listing returned a bounded partial page; request the next cursor for more"});
    // A problem tied to no particular replay is reported on the list itself; one with a replay id
    // was attached to its summary above.
    if (!context.observation_problem_withheld && !context.observation_problem_replay_id)
        answer.observation_problem = context.observation_problem;
    answer.subsystem_health = ProtocolObservationReplaySubsystemHealth::healthy;

    if (!context.current_recording_inspection_disabled) {
        // Reads the catalog from storage again instead of using the one that served the listing.
        // If that load fails, the inspection is skipped and the listing is still returned.
        if (auto fresh = stream_artifact::load_stream_artifact_catalog(context.storage)) {
            if (auto state = stream_artifact::inspect_current_recording_capture(*fresh)) {
                push_diagnostic_once(
                    answer.diagnostics, "observation_replay_current_recording_dangling",
                    "observation replay catalog has a dangling empty current recording; repair can prune it");
                if (*state == stream_artifact::CurrentRecordingInspection::has_content)
                    push_diagnostic_once(
                        answer.diagnostics, "observation_replay_current_recording_non_empty",
                        "dangling current recording contains catalog data and will not be blindly deleted");
                answer.subsystem_health = ProtocolObservationReplaySubsystemHealth::degraded;
                answer.repair = new_repair_availability(true, true, {"observation_replay_current_recording_dangling"});
            }
        }
    }
    // The overload with an error code does not throw, so a records file that is absent or
    // unreadable just skips the size check.
    std::error_code ec;
    const auto records_file = recording_storage::observation_store_path(context.storage.root());
    const auto size = std::filesystem::file_size(records_file, ec);
    if (!ec && size >= kPublicationRecordsApproachingBytes) {
        constexpr std::string_view code = "observation_replay_publication_records_approaching_size_bound";
        answer.repair = preview_repair_availability(context, std::string(code));
        push_diagnostic_once(answer.diagnostics, code,
                             answer.repair->available
                                 ? "observation replay publication records are approaching the bounded startup load; "
                                   "repair can compact before restart"
                                 : "observation replay publication records are approaching the bounded startup load; "
                                   "durable store migration may be required");
    }
    return answer;
}

}  // namespace observation_replay
