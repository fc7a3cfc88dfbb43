/*
 * Writes recordings into temporary storage folders and reads them back through the storage,
 * exchange and event-index code of the observation core. One shared spec, with a sample stream for
 * each of three capture policies and an event stream, feeds the catalog test and the package test.
 * The other two tests build their own specs: one follows event chunks down to single body bytes,
 * the other only adds up the sizes a spec asks for and writes nothing. The order of streams in a
 * spec matters, because the artifact ids are checked by position.
 */
#include "tools/recording_fixture/recording_fixture.h"

#include <gtest/gtest.h>

#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/stored/stored_document.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace recording_fixture;

using Root = test_support::TempFolder;

// Gives four artifacts, the three sample streams first and the event stream last; the tests count
// on both the number and the order. Fifty frames at 16 to a chunk leave a last chunk of 2, so
// partly filled chunks are covered under each policy.
RecordingFixtureSpec three_policies() {
    RecordingFixtureSpec spec;
    for (auto policy : {CapturePolicy::continuous, CapturePolicy::rolling_window, CapturePolicy::triggered}) {
        SampleStreamSpec s;
        s.policy = policy;
        s.frame_count = 50;
        s.frames_per_chunk = 16;
        s.trigger_count = 3;
        spec.sample_streams.push_back(s);
    }
    EventStreamSpec e;
    e.event_count = 130;
    spec.event_streams.push_back(e);
    return spec;
}

TEST(RecordingFixture, EveryArtifactPassesTheFileCheckAndTheCatalogLoads) {
    Root root("fixture-catalog-");
    auto first = write_recording_fixture(root.path, three_policies());
    ASSERT_TRUE(first) << first.error();
    auto second = write_recording_fixture(root.path, three_policies());  // beside the first
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first->capture_id, "capture-000000000001");
    EXPECT_EQ(second->capture_id, "capture-000000000002");
    // Artifact numbers run on across kinds and across recordings: the first recording takes 1 to 4
    // and the second 5 to 8. The event stream comes last in the spec, so it gets number 8.
    ASSERT_EQ(second->artifact_ids.size(), 4u);
    EXPECT_EQ(second->artifact_ids[3], "event-000000000008");

    const auto storage = recording_storage::open_recording_storage_from_path(root.path);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    ASSERT_TRUE(catalog) << catalog.error().to_string();
    EXPECT_EQ(catalog->captures.size(), 2u);
    // The loop covers the artifacts of both recordings, so it also shows that the second write
    // left the files of the first intact.
    for (const auto& id : catalog->artifact_order) {
        const auto& m = catalog->artifacts.at(id);
        auto checked = recording_exchange::verify_stream_artifact_files(storage, m);
        EXPECT_TRUE(checked) << id << ": " << checked.error().to_string();
    }
    // Index 1 is the second recording, and its fourth track is the event stream. The revision
    // stored in the track must equal the one worked out from the manifest, or the two have drifted
    // apart.
    const auto& capture = catalog->captures[1];
    ASSERT_EQ(capture.logical_tracks.size(), 4u);
    EXPECT_EQ(capture.logical_tracks[3].content_revision,
              stream_artifact::format_artifact_revision_text(catalog->artifacts.at("event-000000000008")));
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(root.path));
    ASSERT_TRUE(store);
    // Two recordings of four artifacts each make eight records.
    EXPECT_EQ(store->records.size(), 8u);
}

// The bodies hold, per event, the LEB128 time since the previous event and
// the kind index; chunks lie back to back in one body file.
TEST(RecordingFixture, EventChunksCoverTheirBodies) {
    Root root("fixture-events-");
    RecordingFixtureSpec spec;
    EventStreamSpec e;
    e.event_count = 130;
    // 130 events at 64 to a chunk make chunks of 64, 64 and 2, hence the three index entries
    // expected below.
    e.events_per_chunk = 64;
    e.spacing_us = 250;
    spec.event_streams.push_back(e);
    auto built = write_recording_fixture(root.path, spec);
    ASSERT_TRUE(built) << built.error();
    const fs::path folder = stream_artifact::event_stream_artifact_folder(root.path, built->artifact_ids[0]);
    ASSERT_TRUE(stored::read_event_stream_descriptor_document(test_support::read_file(folder / "descriptor.json")));
    auto index =
        stream_artifact::read_gzip_event_chunk_index(test_support::read_file(folder / "chunks/packed-index.json.gz"));
    ASSERT_TRUE(index) << index.error();
    ASSERT_EQ(index->chunks.size(), 3u);
    const std::string bodies = test_support::read_file(folder / "chunks/body-000000.bin");
    std::uint64_t events = 0, offset = 0;
    // Each chunk must begin exactly where the one before it ended. With the final sum equal to the
    // file size, this rules out gaps, overlaps and left-over bytes at the end.
    for (const auto& ref : index->chunks) {
        EXPECT_EQ(ref.body_offset, offset);
        offset += ref.body_len;
        events += ref.metadata.record_count;
    }
    EXPECT_EQ(offset, bodies.size());
    EXPECT_EQ(events, 130u);
    // 250 takes two LEB128 bytes: the first event of a chunk has delta 0.
    EXPECT_EQ(bodies.substr(0, 6), std::string("\x00\x00\xfa\x01\x00\xfa", 6));
    // Events 0 to 127 fill the first two chunks, so the third begins at event 128, at 128 * 250 =
    // 32000 us. It holds two events, and the second lies one spacing after the base, which makes
    // the last delta 250.
    EXPECT_EQ(index->chunks[2].metadata.base_timestamp, 128u * 250u);
    EXPECT_EQ(index->chunks[2].metadata.last_timestamp_delta, 250u);
}

TEST(RecordingFixture, ExportedPackageImportsIntoAnotherStorage) {
    // The import goes into a storage folder of its own, so nothing it needs can come from the
    // library that the package was written from.
    Root library("fixture-library-"), session("fixture-session-"), out("fixture-out-");
    fs::create_directories(out.path);
    auto built = write_recording_fixture(library.path, three_policies());
    ASSERT_TRUE(built) << built.error();
    const fs::path package = out.path / "fixture.rcrd";
    auto size = export_recording_fixture(library.path, built->capture_id, package);
    ASSERT_TRUE(size) << size.error();
    EXPECT_EQ(*size, fs::file_size(package));
    const auto storage = recording_storage::open_recording_storage_from_path(session.path);
    // The import starts from an empty catalog and an empty store, so the four artifacts counted
    // below can only have come out of the package.
    auto imported =
        recording_exchange::import_recording_package(storage, stream_artifact::new_stream_artifact_catalog(),
                                                     recording_storage::new_empty_observation_store(), package);
    ASSERT_TRUE(imported) << imported.error().to_string();
    EXPECT_EQ(imported->catalog.artifact_order.size(), 4u);
}

// The sized recording is still complete; its first sample stream takes the size.
TEST(RecordingFixture, SizedSpecComesCloseToItsSize) {
    // 64u << 20 is 67108864 bytes, or 64 MiB.
    const auto spec = sized_recording_fixture_spec(64u << 20);
    const auto complete = complete_recording_fixture_spec();
    EXPECT_EQ(spec.sample_streams.size(), complete.sample_streams.size());
    EXPECT_EQ(spec.event_streams.size(), complete.event_streams.size());
    EXPECT_EQ(spec.raster_streams.size(), 1u);
    EXPECT_EQ(spec.scene_streams.size(), 1u);
    std::uint64_t bytes = 0;
    // A frame counts as 2 bytes plus 2 for each channel, so three channels make 8 bytes. Explicit
    // values set the number of frames by their row count, and explicit channels replace
    // `channel_count`.
    for (const auto& s : spec.sample_streams)
        bytes += (s.values.empty() ? s.frame_count : s.values.size()) *
                 (2 + 2 * std::uint64_t{s.channels.empty() ? s.channel_count : std::uint32_t(s.channels.size())});
    // The total may pass the asked size by up to 1 MiB, but must fall short of it by less than 32
    // bytes.
    EXPECT_LE(bytes, (64u << 20) + (1u << 20));
    EXPECT_GT(bytes, (64u << 20) - 32);
}

}  // namespace
