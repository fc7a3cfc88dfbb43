/*
 * Checks that a tile sidecar written with a recording can be read tile by tile, gives the same
 * view as the raw samples, and survives an export and import. Both tests build a recording, send
 * JSON requests to it and compare the parsed answers. The first then deletes the sidecar and asks
 * for the same view again, so its steps must stay in this order. The second puts the imported copy
 * into the same storage and compares the two tile answers as text, once the new ids have been
 * replaced by the old ones.
 */
#include "tools/recording_fixture/tile_sidecars.h"

#include <gtest/gtest.h>

#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"
#include "tests/tools/recording_fixture/sidecar_recording.h"

namespace sidecar_recording {

TEST(TileSidecarRoundTrip, TheWritersSidecarIsReadTileByTileAndServesTheView) {
    SidecarRecording recording;
    const auto manifest = recording.manifest();
    ASSERT_EQ(manifest.levels.size(), 16u);
    // At 1 kHz a frame lasts 1000 us, so a bucket at level 0 holds exactly one frame, and 1000
    // frames need buckets 0 to 999 over an extent of 1000000 us.
    EXPECT_EQ(manifest.levels[0].resolution_bucket_us, 1000u);
    EXPECT_EQ(manifest.levels[0].last_bucket_index_exclusive, 1000u);
    EXPECT_EQ(manifest.sample_time_extent, (ProtocolPlorimethTimeExtent{0, 1'000'000}));

    const JsonValue tiles = at(answer(recording, recording.tiles_request(R"(,"level_id":"level-0")")),
                               "observation_replay_plorimeth_tiles");
    EXPECT_EQ(*at(tiles, "sidecar_status").as_string(), "healthy");
    const auto& channels = *at(tiles, "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);
    // [0, 200 000 us) at 1 ms buckets: buckets 0..199, tiles 0 and 1.
    const auto& channel_tiles = *at(channels[0], "tiles").as_array();
    ASSERT_EQ(channel_tiles.size(), 2u);
    // A tile spans 128 buckets, so the second starts at bucket 128, at 128 * 1000 us.
    EXPECT_EQ(u64(at(channel_tiles[1], "t_start_us")), 128000u);
    const auto& buckets = *at(channel_tiles[0], "buckets").as_array();
    // The first tile lies wholly inside the requested range, so its 128 buckets are all present,
    // and bucket 5 is found at position 5.
    ASSERT_EQ(buckets.size(), 128u);
    EXPECT_EQ(u64(at(buckets[5], "bucket_index")), 5u);
    EXPECT_EQ(u64(at(buckets[5], "sample_count")), 1u);
    EXPECT_EQ(*at(buckets[5], "coverage").as_string(), "representative");

    // A view on the level's own grid gives the raw projection's values.
    const std::string view = recording.view_request(0, 1'000'000, 1000);
    const JsonValue tiled = at(answer(recording, view), "observation_replay_plorimeth_view");
    // A diagnostic that mentions tiles would mean the sidecar had not served this view. The
    // comparison below would then set raw data against raw data and prove nothing.
    for (const auto& d : *at(tiled, "diagnostics").as_array())
        EXPECT_EQ(std::string(*at(d, "code").as_string()).find("tiles"), std::string::npos) << codec::to_json_text(d);
    // The next answer opens a new runtime on the folder, so it finds no sidecar and has to project
    // from the stored frames.
    fs::remove_all(recording.sidecar);
    const JsonValue raw = at(answer(recording, view), "observation_replay_plorimeth_view");
    const auto& tiled_buckets = *at(item(at(at(tiled, "projection"), "channels"), 0), "buckets").as_array();
    const auto& raw_buckets = *at(item(at(at(raw, "projection"), "channels"), 0), "buckets").as_array();
    ASSERT_EQ(tiled_buckets.size(), 1000u);
    ASSERT_EQ(raw_buckets.size(), 1000u);
    // Looks at the first two buckets, one in the middle and the last, which covers both edges of
    // the view without comparing all 1000.
    for (std::size_t k : {0u, 1u, 517u, 999u})
        for (const char* key : {"y_min", "y_max", "y_first", "y_last", "sample_count", "t_start_us", "t_end_us"})
            EXPECT_EQ(at(tiled_buckets[k], key), at(raw_buckets[k], key)) << k << " " << key;
    // The missing-sidecar diagnostic confirms that the second view really took the raw path.
    bool fell_back = false;
    for (const auto& d : *at(raw, "diagnostics").as_array())
        fell_back |= *at(d, "code").as_string() == "observation_replay_plorimeth_tiles_sidecar_missing";
    EXPECT_TRUE(fell_back);
}

// A recording with the writer's sidecar goes out in a package and comes back
// under fresh identities with its sidecar, which answers the same tiles.
TEST(TileSidecarRoundTrip, ExportAndImportKeepTheSidecarAndItsTiles) {
    SidecarRecording recording;
    // Fetches the tiles of level 2 over the whole second of recording and returns just the
    // channels as text, so that two answers can be compared with one string comparison. The
    // capture id is a parameter because the original and the imported copy live in the same
    // storage.
    const auto tiles_of = [](const SidecarRecording& r, const std::string& capture_id) {
        const std::string request = R"({"read_observation_replay_plorimeth_tiles":{"replay":{"replay_id":")" +
                                    capture_id +
                                    R"("},"time_range":{"start_us":0,"end_us_exclusive":1000000},)"
                                    R"("level_id":"level-2"}})";
        const JsonValue tiles = at(answer(r, request), "observation_replay_plorimeth_tiles");
        EXPECT_EQ(*at(tiles, "sidecar_status").as_string(), "healthy");
        return codec::to_json_text(at(tiles, "channels"));
    };
    const std::string before = tiles_of(recording, recording.capture_id);

    auto storage = recording_storage::open_recording_storage_from_path(recording.root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(recording.root));
    ASSERT_TRUE(catalog && store);
    // The package lies beside the recording's folder, not in it, so the destructor won't remove it
    // and the test has to.
    const fs::path package = recording.root.parent_path() / (recording.root.filename().string() + ".rcrd");
    // The import reads `package` straight after this call, so the call must leave the finished
    // file there as well as check the destination.
    auto exported =
        recording_exchange::check_export_destination(storage, *catalog, store->records, recording.capture_id, package);
    ASSERT_TRUE(exported) << exported.error().to_string();
    auto imported = recording_exchange::import_recording_package(storage, *catalog, *store, package);
    // Comes before the assertion because a failed ASSERT_TRUE leaves the test at once and would
    // leave the package behind.
    fs::remove(package);
    ASSERT_TRUE(imported) << imported.error().to_string();
    // Under the same id, the second tile request would be answered from the original recording and
    // the comparison would show nothing.
    ASSERT_NE(imported->capture_id, recording.capture_id);

    // The runtime behind this answer loads its catalog from disk, so the import must have stored
    // its result and not just returned it.
    std::string after = tiles_of(recording, imported->capture_id);
    // Only the identities the import gave the capture and the artifact differ.
    const auto rename = [&](const std::string& from, const std::string& to) {
        // The search goes on after the inserted text, so the loop ends even if `to` contains
        // `from`.
        for (std::size_t at = after.find(from); at != std::string::npos; at = after.find(from, at + to.size()))
            after.replace(at, from.size(), to);
    };
    rename(imported->capture_id, recording.capture_id);
    // The imported artifact is the newest one and stands last in the order.
    rename(imported->catalog.artifact_order.back(), recording.artifact_id);
    // Two answers without tiles would also be equal, so this makes sure there is something to
    // compare.
    EXPECT_NE(after.find("\"tiles\":[{"), std::string::npos);
    // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print
    // both long JSON texts.
    EXPECT_TRUE(after == before) << "tiles differ after the round trip";
}

}  // namespace sidecar_recording
