/*
 * Takes one recording through the whole life of a tile sidecar: start, offer frames, finalize,
 * publish, and then read the published files back. Each step needs the result of the one before
 * it: publishing takes the finalized outcome, and the manifest then supplies the body file name
 * and the byte ranges to check. All files live under one temporary root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "observation-core/sample_stream/tile_sidecar.h"
#include "protocol/stored/tile_sidecar_manifest.h"
#include "tests/observation-core/sample_stream/fixture.h"
#include "tests/support/files.h"

namespace {

using namespace sample_stream;
namespace fs = std::filesystem;

// A finished sidecar is published into the artifact folder as the replay
// reads it: a manifest naming the artifact, one packed body file per level
// whose references tile it without gaps, and no staged JSON tiles.
TEST(TileSidecarPublish, ManifestAndPackedBodiesReplaceTheStagedTiles) {
    // The process id keeps test processes that run at the same time apart. Clearing the folder
    // first removes anything left by an earlier process that had the same id.
    const fs::path root = fs::temp_directory_path() / ("sidecar-publish-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // "b" is declared before "a" on purpose: the check on channels[0] below can then tell
    // descriptor order from sorted order.
    const auto d = fixture::descriptor({fixture::channel("b"), fixture::channel("a")}, 1000, 1);
    auto sidecar = TileSidecar::start(d, root / "staging");
    std::vector<SampleFrame> frames;
    // 300 frames at 1000 samples a second cover 300000 us. Level 0 has one bucket per millisecond
    // and 128 buckets a tile, which makes three tiles.
    for (int i = 0; i < 300; ++i)
        frames.push_back({{SampleValue::i16(static_cast<std::int16_t>(i)), SampleValue::i16(7)}, 0});
    sidecar.offer_frame_block(0, frames);
    auto outcome = sidecar.finalize(300, d);
    ASSERT_TRUE(outcome && *outcome && (*outcome)->staging_directory);
    const fs::path artifact = root / "artifact";
    // The target folder already exists and holds a stray file. Publishing must replace the folder
    // as a whole, since merging into it would leave old.txt behind.
    fs::create_directories(artifact / "plorimeth-tiles");
    std::ofstream(artifact / "plorimeth-tiles" / "old.txt") << "replaced";
    const TileSidecarIdentity identity{"sample-1", "artifact://s/sample-1", "content", "descriptor", "pyramid"};
    ASSERT_TRUE(publish_tile_sidecar(**outcome, d, identity, artifact));

    const fs::path published = artifact / "plorimeth-tiles";
    EXPECT_FALSE(fs::exists((*outcome)->staging_directory.value()));
    EXPECT_FALSE(fs::exists(published / "old.txt"));
    EXPECT_FALSE(fs::exists(published / "levels/level-0/tile-0.json"));
    auto manifest =
        stored::read_runtime_plorimeth_tile_sidecar_manifest(test_support::read_file(published / "manifest.json"));
    ASSERT_TRUE(manifest.has_value()) << manifest.error().to_string();
    EXPECT_EQ(manifest->format_id, "runtime.plorimeth_tiles");
    EXPECT_EQ(manifest->format_version, 2);
    EXPECT_EQ(manifest->sample_artifact_uri, "artifact://s/sample-1");
    EXPECT_EQ(manifest->sample_time_extent, (ProtocolPlorimethTimeExtent{0, 300000}));
    ASSERT_EQ(manifest->channels.size(), 2u);
    EXPECT_EQ(manifest->channels[0].id.text(), "b");  // descriptor order
    ASSERT_EQ(manifest->levels.size(), 16u);
    const auto& level0 = manifest->levels[0];
    EXPECT_EQ(level0.resolution_bucket_us, 1000u);
    EXPECT_EQ(level0.last_tile_index_exclusive, 3u);
    ASSERT_EQ(level0.tiles.size(), 3u);
    // The file is taken from the first tile and the loop applies the range of each tile to it, so
    // the checks hold just when the tiles of the level share one file.
    const std::string body = test_support::read_file(published / level0.tiles[0].body_file);
    std::uint64_t offset = 0;
    for (const auto& tile : level0.tiles) {
        EXPECT_EQ(tile.codec, "none");
        // Each tile must start where the one before it ended. Together with the size check after
        // the loop, this rules out gaps, overlaps and trailing bytes.
        EXPECT_EQ(tile.byte_offset, offset);
        EXPECT_EQ(body.substr(tile.byte_offset, 8), "PLTILE01");
        offset += tile.byte_len;
    }
    EXPECT_EQ(offset, body.size());
    fs::remove_all(root);
}

}  // namespace
