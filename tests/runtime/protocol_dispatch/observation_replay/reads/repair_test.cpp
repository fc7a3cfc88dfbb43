// The repair of a library's replay state, previewed and run.
#include <gtest/gtest.h>

#include <fstream>

#include "observation-core/recording_storage/observation_store.h"
#include "runtime/protocol_dispatch/observation_replay/reads/repair.h"
#include "tests/runtime/protocol_dispatch/observation_replay/reads/dangling_records.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace replay_fixture;
using namespace observation_replay;
using Outcome = ProtocolObservationReplayRepairOutcome;
using Health = ProtocolObservationReplaySubsystemHealth;

// Adds a capture named "current-recording" to the catalog on disk, the state the repair treats as
// dangling. Without a track it is empty; with one it holds data that must be kept.
void add_current_recording(TempRecording& recording, bool with_track) {
    RuntimeStreamCaptureRecord capture;
    capture.capture_id = "current-recording";
    // Takes the catalog's next sequence number and advances the counter, so the added capture does
    // not share a number with an existing one.
    capture.sequence = recording.catalog.next_capture_sequence++;
    if (with_track) {
        // A track that has not published anything yet still counts as data.
        RuntimeStreamCaptureLogicalTrack track = recording.catalog.captures[0].logical_tracks[0];
        track.track_id = "pending";
        // The track is copied from the fixture's first capture to get valid settings, so that
        // capture must have a track. Dropping the generations leaves a declared track with no
        // published artifacts.
        track.generations.clear();
        capture.logical_tracks.push_back(track);
    }
    recording.catalog.captures.push_back(capture);
    recording.write_catalog();
    // Loads the catalog back to prove that it is still valid; otherwise a case could end in a
    // repair outcome caused by a broken catalog and not by the dangling capture.
    auto loaded = stream_artifact::load_stream_artifact_catalog(
        recording_storage::open_recording_storage_from_path(recording.root()));
    ASSERT_TRUE(loaded) << loaded.error().to_string();
}

// Opens a new runtime on every call, so a run that follows a preview works from what is on disk
// and not from state held in memory. With run false it is a preview.
ProtocolObservationReplayRepair repair(const TempRecording& recording, bool run,
                                       std::optional<std::string> reason = std::nullopt) {
    auto runtime = recording.runtime();
    auto context = new_replay_request_context(runtime.storage, runtime.publication_store);
    return handle_observation_replay_repair(context, reason, run);
}

// Each row prepares one library state and gives the full verdict for it. Health and outcome are
// separate: a store approaching its bound is repairable while still healthy, whereas one past the
// bound is degraded until the repair has run. A preview reports the health the repair would lead
// to, but leaves durable_state_mutated false.
TEST(ReplayRepair, OutcomesOfTheLibraryStates) {
    struct Case {
        std::string name;
        std::function<void(TempRecording&)> setup;
        bool run;
        Outcome outcome;
        Health before, after;
        bool mutated;
        std::vector<std::string> reasons;
    };
    // The caller's reason "why" is echoed when there is nothing to repair. In the other rows the
    // reason codes name what was found, and the caller's text does not appear.
    const Case cases[] = {
        {"nothing to repair", {}, false, Outcome::no_op, Health::healthy, Health::healthy, false, {"why"}},
        {"empty current recording, preview",
         [](TempRecording& r) { add_current_recording(r, false); },
         false,
         Outcome::repairable,
         Health::degraded,
         Health::healthy,
         false,
         {"observation_replay_current_recording_dangling"}},
        {"empty current recording, run",
         [](TempRecording& r) { add_current_recording(r, false); },
         true,
         Outcome::repaired,
         Health::degraded,
         Health::healthy,
         true,
         {"observation_replay_current_recording_dangling"}},
        {"store approaching the bound, preview",
         [](TempRecording& r) { write_store_with_dangling_records(r, 7000000); },
         false,
         Outcome::repairable,
         Health::healthy,
         Health::healthy,
         false,
         {"observation_replay_publication_records_approaching_size_bound"}},
        {"store past the start-up bound, run",
         [](TempRecording& r) { write_store_with_dangling_records(r, 9000000); },
         true,
         Outcome::repaired,
         Health::degraded,
         Health::healthy,
         true,
         {"observation_replay_publication_records_load_bounded"}},
        {"unreadable store",
         [](TempRecording& r) {
             const auto path = recording_storage::observation_store_path(r.root());
             std::filesystem::create_directories(path.parent_path());
             // A lone brace is not valid JSON, so the store cannot be parsed. The repair then
             // declines and the health stays degraded. The temporary stream closes here, before
             // the store is read.
             std::ofstream(path) << "{";
         },
         false,
         Outcome::not_repairable,
         Health::degraded,
         Health::degraded,
         false,
         {"observation_replay_publication_records_unavailable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording recording(default_spec());
        // The first row has an empty std::function, and calling that would throw.
        if (c.setup) c.setup(recording);
        const auto answer = repair(recording, c.run, "why");
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.before_health, c.before);
        EXPECT_EQ(answer.after_health, c.after);
        EXPECT_EQ(answer.durable_state_mutated, c.mutated);
        EXPECT_EQ(answer.reason_codes, c.reasons);
    }
}

// Follows the same store through preview and run, comparing the file size with the one taken
// before either of them.
TEST(ReplayRepair, PreviewChangesNothingAndRunCompactsTheStore) {
    TempRecording recording(default_spec());
    write_store_with_dangling_records(recording, 7000000);
    const auto path = recording_storage::observation_store_path(recording.root());
    const auto size_before = std::filesystem::file_size(path);

    const auto preview = repair(recording, false);
    EXPECT_EQ(std::filesystem::file_size(path), size_before);
    ASSERT_TRUE(preview.counts);
    EXPECT_EQ(preview.counts->records_kept, 1u);
    // One record is kept and all others read are compacted, so the count is checked against what
    // was read and not against a fixed number that depends on how the fixture fills the store.
    EXPECT_EQ(preview.counts->records_compacted, preview.counts->records_read - 1);
    // An ASSERT, because the two diagnostics are indexed next.
    ASSERT_GE(preview.diagnostics.size(), 2u);
    EXPECT_EQ(preview.diagnostics[0].message, "observation replay publication records can compact " +
                                                  std::to_string(preview.counts->records_compacted) +
                                                  " non-authoritative record(s)");
    EXPECT_TRUE(
        preview.diagnostics[1].message.starts_with("observation replay publication records can be compacted by "));

    const auto run = repair(recording, true);
    EXPECT_EQ(run.outcome, Outcome::repaired);
    EXPECT_LT(std::filesystem::file_size(path), size_before);
    // The store must still load after compaction, and the one record left agrees with the
    // records_kept of the preview.
    auto reloaded = recording_storage::load_observation_store(path);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->records.size(), 1u);
}

// A track without generations is enough for the capture to be quarantined and not discarded as
// empty.
TEST(ReplayRepair, AQuarantinedCurrentRecordingKeepsItsData) {
    TempRecording recording(default_spec());
    add_current_recording(recording, true);
    const auto answer = repair(recording, true);
    EXPECT_EQ(answer.outcome, Outcome::repaired);
    ASSERT_TRUE(answer.counts);
    EXPECT_EQ(answer.counts->records_quarantined, 1u);
    auto catalog = stream_artifact::load_stream_artifact_catalog(
        recording_storage::open_recording_storage_from_path(recording.root()));
    ASSERT_TRUE(catalog);
    EXPECT_FALSE(stream_artifact::find_capture_record_by_id(*catalog, "current-recording"));
    // The count of two includes the fixture's own capture. As the old id is no longer found, the
    // quarantined capture stays in the catalog under another id.
    EXPECT_EQ(catalog->captures.size(), 2u);
}

}  // namespace
