/*
 * Drives TileSidecar through start, offer_frame_block and finalize, then inspects the outcome and
 * the JSON tiles staged on disk. Faults travel the same route: finalize still succeeds and hands
 * them back as a warning inside the outcome. The level durations and the bounded block queue are
 * also tested on their own.
 */
#include "observation-core/sample_stream/tile_sidecar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "protocol/codec/codec.h"
#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
namespace fs = std::filesystem;

// Gives a test its own directory, empty at the start and removed at the end, even when an ASSERT
// leaves the test early. The path contains the name of the running test, and current_test_info()
// is null outside a test, so create this inside a test body.
struct TempRoot {
    fs::path path = fs::temp_directory_path() /
                    ("sidecar-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempRoot() { fs::remove_all(path); }
    ~TempRoot() { fs::remove_all(path); }
};

// The two values follow the channel order of two_channels: "z" counts up and "a" cycles through 0,
// 1, 2. Each frame gets the same service byte.
std::vector<SampleFrame> frames(std::size_t n, std::uint8_t service = 0) {
    std::vector<SampleFrame> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(
            {{SampleValue::i16(static_cast<std::int16_t>(i)), SampleValue::u16(static_cast<std::uint16_t>(i % 3))},
             service});
    return out;
}

// "z" is declared first but is written after "a" in the tiles. Its scale of 1/2 turns a raw 256
// into 128.0, which the tile checks below rely on.
SampleStreamDescriptor two_channels() {
    // "b" sorts before "a" would not: ids are written in byte order, so "a" first.
    auto z = fixture::channel("z");
    z.scale_num = 1;
    z.scale_den = 2;
    return fixture::descriptor({z, fixture::channel("a", SampleType::U16, SampleChannelKind::State)}, 1000, 1);
}

TEST(TileSidecar, LevelDurations) {
    // Level 0 lasts one sample period and each level doubles the one before, so level 15 lasts
    // 1000 * 2^15 = 32768000 us.
    const auto k1 = tile_level_durations(1000, 1);
    ASSERT_EQ(k1.size(), 16u);
    EXPECT_EQ(k1[0], 1000u);
    EXPECT_EQ(k1[15], 32768000u);
    // The period of 333333.3 us is rounded up, so that a bucket is never shorter than a sample
    // period.
    EXPECT_EQ(tile_level_durations(3, 1)[0], 333334u);
    EXPECT_EQ(tile_level_durations(0, 1)[0], 1u);
    EXPECT_EQ(tile_level_durations(1, UINT64_MAX)[0], 1u);  // cannot be formed
    // One period is 2^44 * 1000000 us, about 1.76e19. That still fits in 64 bits, but its double
    // does not, so the list stops after one level.
    const auto huge = tile_level_durations(1, 1ull << 44);  // above 2^63 us per sample
    EXPECT_EQ(huge.size(), 1u);
}

TEST(TileSidecar, WritesTilesForAKnownRecording) {
    TempRoot root;
    const auto d = two_channels();
    auto sidecar = TileSidecar::start(d, root.path);
    ASSERT_TRUE(sidecar.running());
    const auto all = frames(300);
    // The blocks of 100 do not line up with the 128 buckets of a tile, so the first level 0 tile
    // has to be gathered from two blocks.
    for (std::size_t at = 0; at < all.size(); at += 100)
        sidecar.offer_frame_block(at, {all.begin() + at, all.begin() + at + 100});
    auto outcome = sidecar.finalize(300, d);
    ASSERT_TRUE(outcome && *outcome);
    const auto& o = **outcome;
    EXPECT_TRUE(o.warnings.empty());
    ASSERT_TRUE(o.staging_directory);
    EXPECT_EQ(o.sample_time_extent->end_us_exclusive, 300000u);
    ASSERT_EQ(o.levels.size(), 16u);
    // Level 0: one bucket per millisecond, 128 buckets a tile.
    EXPECT_EQ(o.levels[0].tiles_written, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(o.levels[0].last_bucket_index_exclusive, 300u);
    EXPECT_EQ(o.levels[0].last_tile_index_exclusive, 3u);
    // Buckets of 2 ms turn 300 ms into 150 buckets, which need two tiles. At level 15 one bucket
    // lasts longer than the whole recording.
    EXPECT_EQ(o.levels[1].tiles_written, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(o.levels[1].bucket_duration_us, 2000u);
    EXPECT_EQ(o.levels[15].tiles_written, (std::vector<std::uint64_t>{0}));
    for (const char* file : {"levels/level-0/tile-0.json", "levels/level-0/tile-2.json", "levels/level-1/tile-1.json",
                             "levels/level-15/tile-0.json"})
        EXPECT_TRUE(fs::exists(*o.staging_directory / file)) << file;
    EXPECT_FALSE(fs::exists(*o.staging_directory / "levels/level-1/tile-2.json"));

    std::ifstream in(*o.staging_directory / "levels/level-1/tile-1.json");
    std::stringstream text;
    text << in.rdbuf();
    auto tile = codec::parse_json(text.str());
    ASSERT_TRUE(tile);
    EXPECT_EQ(*tile->find("level_id")->as_string(), "level-1");
    const auto& channels = *tile->find("channels")->as_array();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(*channels[0].find("channel_id")->as_string(), "a");
    // This is "z", the second channel in written order. Tile 1 begins at bucket 128, which at 2 ms
    // a bucket holds frames 256 and 257.
    const auto& first = channels[1].find("buckets")->as_array()->front();
    EXPECT_EQ(first.find("bucket_index")->data, codec::JsonValue(std::uint64_t{128}).data);
    EXPECT_EQ(first.find("y_min")->data, codec::JsonValue(128.0).data);  // frames 256, 257 scaled by 1/2
    EXPECT_EQ(first.find("y_max")->data, codec::JsonValue(128.5).data);
    // rfind with position 0 matches just at the start of the text, so this is a prefix test. It
    // pins the key order and the indentation, which the parsed checks above cannot see.
    EXPECT_EQ(text.str().rfind("{\n  \"level_id\": \"level-1\",\n  \"tile_index\": 1,\n  \"channels\": [", 0), 0u);
}

TEST(TileSidecar, InvalidFramesGiveMissingBuckets) {
    TempRoot root;
    const auto d = two_channels();
    auto sidecar = TileSidecar::start(d, root.path);
    // With service byte 0x08 no sample of these frames counts. The bucket is still written, with
    // null extremes and a sample count of 0, so a gap stays visible in the tile.
    sidecar.offer_frame_block(0, frames(3, 0x08));
    auto outcome = sidecar.finalize(3, d);
    ASSERT_TRUE(outcome && *outcome);
    std::ifstream in(*(*outcome)->staging_directory / "levels/level-0/tile-0.json");
    std::stringstream text;
    text << in.rdbuf();
    auto tile = codec::parse_json(text.str());
    const auto& bucket = tile->find("channels")->as_array()->front().find("buckets")->as_array()->front();
    EXPECT_EQ(*bucket.find("coverage")->as_string(), "missing");
    EXPECT_TRUE(bucket.find("y_min")->is_null());
    EXPECT_EQ(bucket.find("sample_count")->data, codec::JsonValue(std::uint64_t{0}).data);
}

TEST(TileSidecar, FaultsBecomeOneWarning) {
    const auto d = two_channels();
    // Without a staging root the sidecar does not run, but it still accepts the calls. The outcome
    // keeps the time extent, 2 frames * 1000 us, and has no levels.
    auto unavailable = TileSidecar::start(d, std::nullopt);
    EXPECT_FALSE(unavailable.running());
    unavailable.offer_frame_block(0, frames(2));
    auto u = unavailable.finalize(2, d);
    ASSERT_TRUE(u && *u);
    EXPECT_EQ((*u)->warnings.at(0).code, "sample_stream_plorimeth_tile_sidecar_staging_unavailable");
    EXPECT_EQ((*u)->warnings.at(0).message,
              "plorimeth tile sidecar staging root is unavailable; canonical sample recording continues");
    EXPECT_EQ((*u)->sample_time_extent->end_us_exclusive, 2000u);
    EXPECT_TRUE((*u)->levels.empty());

    TempRoot root;
    auto big = TileSidecar::start(d, root.path);
    big.offer_frame_block(0, frames(1024));
    big.offer_frame_block(1024, frames(1025));
    big.offer_frame_block(2049, frames(1));  // nothing is queued after the first fault
    // The count passed here is 1024 + 1025 + 1, the full recording, even though the sidecar gave
    // up part way through.
    auto b = big.finalize(2050, d);
    ASSERT_TRUE(b && *b);
    ASSERT_EQ((*b)->warnings.size(), 1u);
    EXPECT_EQ((*b)->warnings[0].code, "sample_stream_plorimeth_tile_sidecar_frame_block_overflow");
    EXPECT_FALSE((*b)->staging_directory);
    EXPECT_TRUE(fs::is_empty(root.path));  // the staging directory was removed

    // A default-constructed sidecar has nothing to report: finalize succeeds but its optional is
    // empty. Callers therefore have to test both the result and the optional inside it.
    TileSidecar absent;
    auto none = absent.finalize(1, d);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

// A tile that cannot be written is reported with the file and the system's
// reason, here a full device.
TEST(TileSidecar, AFailedTileWriteNamesTheFileAndItsReason) {
    // On Linux /dev/full can be opened like a file, but writes to it fail with "No space left on
    // device". Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const auto d = two_channels();
    TempRoot root;
    auto sidecar = TileSidecar::start(d, root.path);
    ASSERT_TRUE(sidecar.running());
    // The worker has not flushed anything yet: no frame was offered.
    fs::path staging;
    // The name of the staging directory is not known here, so it is found by listing the root,
    // where start has created it.
    for (const auto& entry : fs::directory_iterator(root.path)) staging = entry.path();
    const fs::path tile = staging / "levels" / "level-0" / "tile-0.json";
    fs::create_directories(tile.parent_path());
    // The link stands where the worker will write its first tile, so that write ends up on the
    // full device. It must be in place before the frames are offered, because 200 frames already
    // complete tile 0.
    fs::create_symlink("/dev/full", tile);
    sidecar.offer_frame_block(0, frames(200));  // 1 kHz: level 0 moves past its first 128 ms tile
    auto outcome = sidecar.finalize(200, d);
    ASSERT_TRUE(outcome && *outcome);
    ASSERT_EQ((*outcome)->warnings.size(), 1u);
    EXPECT_EQ((*outcome)->warnings[0].code, "sample_stream_plorimeth_tile_sidecar_io_fault");
    EXPECT_EQ((*outcome)->warnings[0].message,
              "plorimeth tile sidecar body write failed: " + tile.string() + ": No space left on device");
}

TEST(FrameBlockQueue, BoundedAndClosable) {
    // The queue holds two blocks, so the third push is refused at once instead of waiting for
    // room.
    FrameBlockQueue q(2);
    EXPECT_EQ(q.try_push({}), FrameBlockQueue::Offer::queued);
    EXPECT_EQ(q.try_push({}), FrameBlockQueue::Offer::queued);
    EXPECT_EQ(q.try_push({}), FrameBlockQueue::Offer::full);
    EXPECT_TRUE(q.pop());
    // One block has been popped and one is still queued, so there is room for a push. The refusals
    // that follow therefore come from the closing and not from a full queue, and the last pop
    // shows that the remaining block is no longer handed out.
    q.close_receiver();
    EXPECT_EQ(q.try_push({}), FrameBlockQueue::Offer::closed);
    EXPECT_FALSE(q.push_end());
    EXPECT_FALSE(q.pop());
}

}  // namespace
