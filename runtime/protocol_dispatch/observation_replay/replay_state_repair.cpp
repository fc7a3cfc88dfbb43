// Repair of the replay state of a library: a dangling current recording in
// the catalog, and a publication store grown past what start-up loads.  The
// preview walks the same steps as the run and writes nothing, so the listing
// can offer exactly the repair that a run would make.

#include "runtime/protocol_dispatch/observation_replay/replay_state_repair.h"

#include <filesystem>
#include <system_error>

#include "observation-core/recording_storage/observation_store.h"

namespace observation_replay {

namespace {

using Outcome = ProtocolObservationReplayRepairOutcome;
using Health = ProtocolObservationReplaySubsystemHealth;

// Bound on the store size at which the repaired state counts as healthy. The tests use a strict
// "greater than" for too large, so a store of exactly 8388608 bytes still fits.
constexpr std::uint64_t kStartupLoadBytes = 8388608;
// Eight times the start-up bound, so a store that start-up finds too large can still be read here
// and compacted. A file between the two bounds is the case a repair can help most.
constexpr std::uint64_t kRepairLoadBytes = 67108864;

// The first four codes are used both as reason codes of the answer and as codes of its
// diagnostics; kAuthority marks diagnostics alone, about a catalog that could not be read or
// written.
constexpr std::string_view kDangling = "observation_replay_current_recording_dangling";
constexpr std::string_view kUnavailable = "observation_replay_publication_records_unavailable";
constexpr std::string_view kLoadBounded = "observation_replay_publication_records_load_bounded";
constexpr std::string_view kApproaching = "observation_replay_publication_records_approaching_size_bound";
constexpr std::string_view kAuthority = "observation_replay_authority_unavailable";

// Store errors have no display text of their own; their debugging form names
// the failing operation and path.
std::string store_error_text(const ObservationStoreError& error) { return store::debugging_form(error); }

// What the catalog step found and did, read by the later store steps. `dangling` records the
// finding, `pruned` and `quarantined` how it is or would be handled. `catalog_mutated` becomes
// true just when a run has persisted the change, so a preview leaves it false.
struct CatalogPhase {
    std::vector<ProtocolDiagnostic> diagnostics;
    bool dangling = false;
    bool pruned = false;
    bool quarantined = false;
    bool catalog_mutated = false;
};

// Inspects the catalog and, on a run, repairs and persists it. Errors do not stop the repair: they
// become diagnostics in the returned phase, and the caller goes on to the publication store.
CatalogPhase run_catalog_phase(const ReplayRequestContext& context, bool run) {
    CatalogPhase phase;
    // The default phase reports nothing dangling, so the store steps go on as for a catalog that
    // needs no repair.
    if (context.current_recording_inspection_disabled) return phase;
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog) {
        phase.diagnostics.push_back(
            {std::string(kAuthority),
             "observation replay catalog authority could not be inspected for current recording repair: " +
                 catalog.error().to_string()});
        return phase;
    }
    // An empty optional means that no current recording is dangling; otherwise the value tells an
    // empty one from one with content.
    const auto inspection = stream_artifact::inspect_current_recording_capture(*catalog);
    if (!inspection) return phase;
    phase.dangling = true;
    // These flags are set before the preview returns, so a preview names the same treatment that a
    // run would start from.
    phase.pruned = *inspection == stream_artifact::CurrentRecordingInspection::empty;
    phase.quarantined = *inspection == stream_artifact::CurrentRecordingInspection::has_content;
    phase.diagnostics.push_back(
        {std::string(kDangling),
         phase.quarantined
             ? "observation replay catalog has a dangling non-empty current recording selected for quarantine"
             : "observation replay catalog has a dangling empty current recording selected for pruning"});
    if (phase.quarantined)
        phase.diagnostics.push_back(
            {"observation_replay_current_recording_non_empty",
             "dangling current recording contains catalog data and will not be blindly deleted"});
    // Everything above only reads, apart from filling in the phase; the catalog is changed from
    // here on.
    if (!run) return phase;
    // An empty current recording is removed; one with data moves to a fresh
    // capture id, so nothing it holds is lost.
    const auto repaired = stream_artifact::finalize_current_recording_capture(*catalog);
    // Finalizing changed just the catalog in memory. The change counts as made once this write
    // succeeds.
    auto persisted = stream_artifact::persist_stream_artifact_catalog(context.storage, *catalog);
    if (!persisted) {
        // Assignment, not appending: the error replaces the messages that announced a pruning or
        // quarantine. `dangling` stays true, so the answers still carry its reason code.
        phase.diagnostics = {
            {std::string(kAuthority), "observation replay catalog current recording repair could not be persisted: " +
                                          persisted.error().to_string()}};
        phase.catalog_mutated = false;
        return phase;
    }
    phase.catalog_mutated = true;
    // The flags now follow what finalizing reports it did, in place of the earlier inspection.
    phase.pruned = repaired == stream_artifact::CurrentRecordingInspection::empty;
    phase.quarantined = repaired == stream_artifact::CurrentRecordingInspection::has_content;
    return phase;
}

// Common answer for a store that could not be inspected, decoded, pruned or encoded. The same code
// is given as reason and as diagnostic, the message tells the cases apart, and both healths are
// degraded because the store's state did not improve.
ProtocolObservationReplayRepair failed_shape(Outcome outcome, std::string message) {
    ProtocolObservationReplayRepair out;
    out.outcome = outcome;
    out.before_health = Health::degraded;
    out.after_health = Health::degraded;
    out.reason_codes = {std::string(kUnavailable)};
    out.diagnostics = {{std::string(kUnavailable), std::move(message)}};
    out.restart_recommended = true;
    return out;
}

void append(std::vector<ProtocolDiagnostic>& to, const std::vector<ProtocolDiagnostic>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Without a store file there is nothing to compact; only the catalog phase
// can have found (and, on a run, repaired) something.
ProtocolObservationReplayRepair missing_store_answer(CatalogPhase& phase,
                                                     const std::optional<std::string>& reason_code) {
    ProtocolObservationReplayRepair out;
    // Sets the counts to an explicit value, which the dangling branch below relies on when it
    // writes through `out.counts`.
    out.counts = ProtocolObservationReplayRepairCounts{};
    if (!phase.dangling) {
        out.outcome = Outcome::no_op;
        // The caller's reason code is echoed in this no-op answer alone; the other answers derive
        // their codes from what was found.
        if (reason_code) out.reason_codes = {*reason_code};
        return out;
    }
    // On a preview `catalog_mutated` is false, which gives "repairable"; a run that persisted the
    // catalog gives "repaired".
    out.outcome = phase.catalog_mutated ? Outcome::repaired : Outcome::repairable;
    out.reason_codes = {std::string(kDangling)};
    out.diagnostics = std::move(phase.diagnostics);
    out.before_health = Health::degraded;
    out.after_health = Health::healthy;
    out.durable_state_mutated = phase.catalog_mutated;
    // There is at most one current recording to treat, hence 1 or 0. A pruned empty recording is
    // not counted as quarantined.
    out.counts->records_quarantined = phase.quarantined ? 1 : 0;
    return out;
}

// A store past the repair load is never read: only a migration can help it.
ProtocolObservationReplayRepair oversized_store_answer(const CatalogPhase& phase) {
    ProtocolObservationReplayRepair out;
    // The catalog step has already run by now, so a persisted catalog repair makes the result
    // partial even though the store itself stays as it is.
    out.outcome = phase.catalog_mutated ? Outcome::partially_repaired : Outcome::not_repairable_without_migration;
    out.reason_codes = {std::string(kLoadBounded)};
    // The size code comes first and the catalog finding second, the same order that
    // finish_store_repair uses.
    if (phase.dangling) out.reason_codes.push_back(std::string(kDangling));
    out.diagnostics = {{std::string(kLoadBounded),
                        "observation replay publication records exceed the bounded repair load; durable store "
                        "migration is required"}};
    append(out.diagnostics, phase.diagnostics);
    out.before_health = Health::degraded;
    out.after_health = Health::degraded;
    out.durable_state_mutated = phase.catalog_mutated;
    out.restart_recommended = true;
    return out;
}

// Working state between compact_store and finish_store_repair: the store as it would be written,
// the record tallies, and the diagnostics that end up in the answer.
struct CompactedStore {
    recording_storage::ObservationStore store;
    ProtocolObservationReplayRepairCounts counts;
    std::vector<ProtocolDiagnostic> diagnostics;
};

// Drops the records the catalog no longer backs.  Without a readable catalog
// nothing is known to be dangling, so every record is kept.  Gives back the
// failure answer, or nothing once `into` is filled.
std::optional<ProtocolObservationReplayRepair> compact_store(const ReplayRequestContext& context,
                                                             recording_storage::ObservationStore& loaded,
                                                             CompactedStore& into) {
    // Set before the catalog is loaded, because the branch without a catalog needs this number and
    // has no pruning result to take it from.
    into.counts.records_read = loaded.records.size();
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog) {
        into.diagnostics.push_back(
            {std::string(kAuthority),
             "observation replay catalog authority could not be inspected for record compaction: " +
                 catalog.error().to_string()});
        // Kept equals read and the compacted count is left untouched, so the later size comparison
        // decides by bytes alone whether a rewrite pays off.
        into.counts.records_kept = into.counts.records_read;
        into.store = std::move(loaded);
        return std::nullopt;
    }
    // Pruning yields a new store or an error. Its own tallies then replace the one taken above, so
    // that read, kept and compacted come from one source.
    auto pruned = recording_storage::prune_dangling_publication_records(loaded, *catalog);
    if (!pruned)
        return failed_shape(Outcome::failed,
                            "observation replay publication records could not be compacted for repair: " +
                                store_error_text(pruned.error()));
    into.counts.records_read = pruned->records_before;
    into.counts.records_kept = pruned->records_kept;
    into.counts.records_compacted = pruned->records_removed;
    into.store = std::move(pruned->store);
    return std::nullopt;
}

// Answer when neither the catalog nor the store offers anything to repair, yet the store is still
// larger than start-up loads. Nothing is written on this path, and the last two counts are given
// as zero.
ProtocolObservationReplayRepair above_bound_answer(std::vector<std::string> reason_codes,
                                                   std::vector<ProtocolDiagnostic> diagnostics, Health before,
                                                   const ProtocolObservationReplayRepairCounts& counts) {
    ProtocolObservationReplayRepair out;
    out.outcome = Outcome::not_repairable_without_migration;
    out.reason_codes = std::move(reason_codes);
    out.diagnostics = std::move(diagnostics);
    out.diagnostics.push_back({std::string(kLoadBounded),
                               "observation replay publication records are valid but remain above the startup "
                               "load bound after compaction; durable store migration is required"});
    out.before_health = before;
    out.after_health = Health::degraded;
    out.restart_recommended = true;
    out.counts =
        ProtocolObservationReplayRepairCounts{counts.records_read, counts.records_kept, counts.records_compacted, 0, 0};
    return out;
}

// Answer when writing the compacted store fails. The health after equals the health before, the
// compacted count is reported as 0 because the compaction was not saved, and the save error is the
// single diagnostic, in place of those collected so far.
ProtocolObservationReplayRepair save_failed_answer(std::vector<std::string> reason_codes, Health before,
                                                   const ProtocolObservationReplayRepairCounts& counts,
                                                   const ObservationStoreError& error) {
    ProtocolObservationReplayRepair out;
    out.outcome = Outcome::failed;
    out.reason_codes = std::move(reason_codes);
    out.diagnostics = {
        {std::string(kUnavailable),
         "observation replay publication records repair could not be persisted: " + store_error_text(error)}};
    out.before_health = before;
    out.after_health = before;
    out.restart_recommended = true;
    out.counts = ProtocolObservationReplayRepairCounts{counts.records_read, counts.records_kept, 0, 0, 0};
    return out;
}

// The store was compacted in memory to `n` bytes from `e` on disk: decides
// whether it is worth writing, writes it on a run, and answers.
ProtocolObservationReplayRepair finish_store_repair(const CatalogPhase& phase, CompactedStore& compaction,
                                                    const std::filesystem::path& store_path, std::uint64_t e,
                                                    std::uint64_t n, bool run) {
    std::vector<ProtocolDiagnostic>& diagnostics = compaction.diagnostics;
    ProtocolObservationReplayRepairCounts& counts = compaction.counts;
    // Classified by the size on disk, not the compacted one: reason codes describe the state that
    // was found.
    std::vector<std::string> reason_codes = classify_publication_records_size(e);
    if (phase.dangling) reason_codes.push_back(std::string(kDangling));
    // Example: with e = 9000000 and n = 8000000 the store was degraded before and fits afterwards,
    // so a preview says "repairable" and a run "repaired". With n = 8500000 it would remain above
    // 8388608, and both say "partially repaired".
    const Health before = e > kStartupLoadBytes || phase.dangling ? Health::degraded : Health::healthy;
    const bool fits = n <= kStartupLoadBytes;
    const Outcome working = fits ? Outcome::repairable : Outcome::partially_repaired;
    const Outcome run_outcome = fits ? Outcome::repaired : Outcome::partially_repaired;

    // Starts as the preview's answer. The branches below replace it when the store need not be
    // written or when a run has written it.
    Outcome outcome = working;
    bool store_written = false;
    bool store_step = true;
    if (counts.records_compacted > 0)
        diagnostics.push_back({std::string(kApproaching), "observation replay publication records can compact " +
                                                              std::to_string(counts.records_compacted) +
                                                              " non-authoritative record(s)"});
    // No record was dropped and encoding again saves no bytes, so writing would gain nothing. A
    // smaller encoding alone (n < e) is enough to make the store worth writing, even with no
    // record removed.
    if (counts.records_compacted == 0 && n >= e) {
        // Equivalent to: no catalog finding and still too large. With a catalog finding the answer
        // must report that instead, and a store that fits needs no migration.
        if (!(phase.quarantined || phase.pruned || fits))
            return above_bound_answer(std::move(reason_codes), std::move(diagnostics), before, counts);
        // Marks that the answer rests on the catalog step alone, which also keeps the restart
        // recommendation below off.
        store_step = false;
        if (phase.quarantined || phase.pruned)
            outcome = run ? run_outcome : working;
        else
            outcome = Outcome::no_op;
    } else if (run) {
        // The one place where the store file is written, reached on a run alone. A failure returns
        // at once, before `store_written` or the outcome can claim success.
        auto saved = recording_storage::save_observation_store(compaction.store, store_path);
        if (!saved) return save_failed_answer(std::move(reason_codes), before, counts, saved.error());
        store_written = true;
        outcome = run_outcome;
    }

    // The test also guards the subtraction: both sizes are unsigned, so e - n would wrap to a huge
    // number if the new encoding were the larger one.
    if (e > n)
        diagnostics.push_back(
            {std::string(kApproaching),
             "observation replay publication records can be compacted by " + std::to_string(e - n) + " bytes"});
    if (!fits)
        diagnostics.push_back({std::string(kLoadBounded),
                               "observation replay publication records remain above the startup load bound after "
                               "repair; durable store migration is still required"});
    ProtocolObservationReplayRepair out;
    out.outcome = outcome;
    out.before_health = before;
    // Judged by the compacted size, so a preview shows the health that a run would reach.
    out.after_health = fits ? Health::healthy : Health::degraded;
    out.reason_codes = std::move(reason_codes);
    out.diagnostics = std::move(diagnostics);
    out.durable_state_mutated = phase.catalog_mutated || store_written;
    // Needs a store that was actually written and a degraded state before or after. A preview, a
    // repair of the catalog alone, or a compaction that goes from healthy to healthy does not ask
    // for a restart.
    out.restart_recommended = store_step && out.durable_state_mutated &&
                              (out.after_health == Health::degraded || out.before_health == Health::degraded);
    counts.records_quarantined = phase.quarantined ? 1 : 0;
    out.counts = counts;
    return out;
}

}  // namespace

// Gives at most one code, as the larger bound is tested first. 7000000 bytes is approaching, and
// so is exactly 8388608; 8388609 is load bounded; below 6291456 the list is empty.
std::vector<std::string> classify_publication_records_size(std::uint64_t size) {
    if (size > kStartupLoadBytes) return {std::string(kLoadBounded)};
    if (size >= kPublicationRecordsApproachingBytes) return {std::string(kApproaching)};
    return {};
}

ProtocolObservationReplayRepair repair_replay_state(const ReplayRequestContext& context,
                                                    const std::optional<std::string>& reason_code, bool run) {
    // Must come first: compact_store loads the catalog again from storage, so on a run the records
    // are pruned against the repaired catalog. A preview prunes against the catalog as it stands.
    CatalogPhase phase = run_catalog_phase(context, run);
    const auto store_path = recording_storage::observation_store_path(context.storage.root());

    std::error_code ec;
    // This overload reports through `ec` instead of throwing. A missing file is an ordinary state
    // with its own answer, so it is singled out before the remaining errors are treated as
    // failures.
    const std::uint64_t e = std::filesystem::file_size(store_path, ec);
    if (ec == std::errc::no_such_file_or_directory) return missing_store_answer(phase, reason_code);
    if (ec)
        return failed_shape(Outcome::failed,
                            "observation replay publication records could not be inspected: " + ec.message());
    // Checked on the file size before loading, so that the memory a repair uses for reading stays
    // bounded.
    if (e > kRepairLoadBytes) return oversized_store_answer(phase);

    auto store = recording_storage::load_observation_store(store_path);
    // A store that cannot be decoded is "not repairable", while the other errors here are
    // "failed".
    if (!store)
        return failed_shape(Outcome::not_repairable,
                            "observation replay publication records could not be decoded for repair: " +
                                store_error_text(store.error()));
    CompactedStore compaction;
    // A value here is the finished failure answer; an empty optional means that `compaction` is
    // filled. `*store` may have been moved from after this call and must not be used again.
    if (auto failure = compact_store(context, *store, compaction)) return std::move(*failure);
    append(compaction.diagnostics, phase.diagnostics);
    // Encoded on a preview too, because the size of this encoding is what decides between
    // rewriting, keeping and migrating. The bytes themselves are not written; a run saves from the
    // store object.
    auto encoded = recording_storage::serialize_observation_store(compaction.store);
    if (!encoded)
        return failed_shape(Outcome::failed,
                            "observation replay publication records could not be encoded for repair: " +
                                store_error_text(encoded.error()));
    return finish_store_repair(phase, compaction, store_path, e, encoded->size(), run);
}

}  // namespace observation_replay
