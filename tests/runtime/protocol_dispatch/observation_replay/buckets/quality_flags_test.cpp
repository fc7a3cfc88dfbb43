/*
 * Checks how samples with a service byte become bucket statistics and named quality flags, and how
 * two bucket summaries are joined. Samples go one by one into an accumulator, which is either
 * finished into a bucket with its coverage or reduced to a flat bucket that can be merged. The
 * merge test takes folding all samples in one accumulator as the right answer. The last tests
 * cover the text that identifies an artifact's content and the comparison of string lists.
 */
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/runtime/protocol_dispatch/observation_replay/storage_fixture.h"

namespace {

using namespace observation_replay;
using Coverage = ProtocolPlorimethBucketCoverage;

struct Sample {
    double value;
    std::uint8_t service;
};

// What a bucket holds after its samples, as the accumulator completes it.
struct Folded {
    // All four are absent while no sample has been counted, even if samples came and left flags.
    std::optional<double> y_min, y_max, y_first, y_last;
    std::vector<std::string> quality_flags;
    std::uint32_t sample_count = 0;
    // Representative once a sample has been counted, missing when samples came but none counted,
    // sparse when none came at all.
    std::optional<Coverage> coverage;
};

TEST(AccumulateBucketSample, FlagsExclusionAndStatistics) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        Folded expected;
    };
    // Bits 8 and 16 keep a sample out of the statistics, while 1, 2 and 32 only flag it. In the
    // last row 32 | 1 gives contains_marker before contains_timing_correction, by table order, and
    // the 2 of the next sample adds contains_trigger_marker at the end.
    const Case cases[] = {
        {"marker flagged once", {{1, 0x01}, {2, 0x01}}, {1, 2, 1, 2, {"contains_marker"}, 2, Coverage::representative}},
        {"invalid frame on an empty bucket is missing",
         {{5, 8}},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"contains_invalid_frame"}, 0, Coverage::missing}},
        {"NaN is flagged and not counted",
         {{nan, 0}},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"contains_nonfinite_sample"}, 0, Coverage::missing}},
        {"extremes first and last", {{3, 0}, {1, 0}, {2, 0}}, {1, 3, 3, 2, {}, 3, Coverage::representative}},
        {"late exclusion keeps representative",
         {{4, 0}, {9, 16}},
         {4, 4, 4, 4, {"contains_gap_or_overrun"}, 1, Coverage::representative}},
        {"flags in table order within a byte, then first appearance",
         {{1, 32 | 1}, {1, 2}},
         {1,
          1,
          1,
          1,
          {"contains_marker", "contains_timing_correction", "contains_trigger_marker"},
          2,
          Coverage::representative}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sample_stream::DisplayBucketAccumulator bucket;
        for (const auto& s : c.samples) accumulate_bucket_sample(bucket, s.value, s.service);
        // A sample that is not counted still touches the bucket; this tells a bucket of excluded
        // samples from one that saw nothing.
        EXPECT_TRUE(bucket.touched());
        const auto done = bucket.finish(0, 0, 1);
        EXPECT_EQ(done.y_min, c.expected.y_min);
        EXPECT_EQ(done.y_max, c.expected.y_max);
        EXPECT_EQ(done.y_first, c.expected.y_first);
        EXPECT_EQ(done.y_last, c.expected.y_last);
        EXPECT_EQ(done.quality_flags, c.expected.quality_flags);
        EXPECT_EQ(done.sample_count, c.expected.sample_count);
        EXPECT_EQ(done.coverage, c.expected.coverage);
    }
}

TEST(AccumulateBucketSample, ABucketWithoutSamplesIsUntouchedAndCompletesSparse) {
    sample_stream::DisplayBucketAccumulator bucket;
    EXPECT_FALSE(bucket.touched());
    // The index and both times pass through unchanged when there are no samples.
    const auto view = view_bucket_of(bucket.finish(7, 10, 20));
    EXPECT_EQ(view.x_bucket_index, 7u);
    EXPECT_EQ(view.t_start_us, 10u);
    EXPECT_EQ(view.t_end_us, 20u);
    EXPECT_EQ(view.coverage, Coverage::sparse);
    EXPECT_FALSE(view.y_min);
}

// A view bucket merges the summaries of the grid buckets it covers; the
// result must be what folding all their samples in order gives.
TEST(MergeFlatBucket, MergingRunsAgreesWithFoldingSampleBySample) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Sample> first, later;
    };
    // An empty or excluded side appears both first and later, because a merge that took its first,
    // last or extreme value from an uncounted side would go wrong there.
    const Case cases[] = {
        {"both counted", {{3, 0}, {1, 0x04}}, {{7, 0x01}, {2, 0}}},
        {"first empty", {}, {{4, 0x02}}},
        {"first only excluded", {{5, 0x08}}, {{6, 0}}},
        {"later only excluded", {{5, 0}}, {{nan, 0}, {1, 0x10}}},
        {"both excluded", {{1, 0x08}}, {{2, 0x10}}},
        {"later empty", {{1, 0x20}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sample_stream::DisplayBucketAccumulator first, later, all;
        // The reference accumulator gets the same samples in the same order as the two partial
        // ones together.
        for (const auto& s : c.first) first.add(s.value, s.service), all.add(s.value, s.service);
        for (const auto& s : c.later) later.add(s.value, s.service), all.add(s.value, s.service);
        // The earlier run is the target and the later one is merged into it. In the first row the
        // joined order is 3, 1, 7, 2, so swapping the two would change the first and last values.
        auto merged = observation_replay_cache::flat_bucket_of(first);
        observation_replay_cache::merge_flat_bucket(merged, observation_replay_cache::flat_bucket_of(later));
        EXPECT_EQ(merged, observation_replay_cache::flat_bucket_of(all));
    }
}

TEST(ArtifactContentRevision, NamesTheEntryAndFollowsItsStateAndIntegrity) {
    auto m = handler_fixture::artifact("sample-000000000001", RuntimeStreamArtifactKind::SampleStream);
    m.descriptor_ref.descriptor_uri = "descriptor.json";
    m.descriptor_ref.descriptor_byte_len = 120;
    m.payload_summary.unit_count = 4;
    m.payload_summary.byte_count = 64;
    m.payload_summary.first_timestamp = 10;
    EXPECT_EQ(artifact_content_revision(m),
              "capture=capture-000000000001;artifact=sample-000000000001;kind=sample_stream;format=sample-stream:1;"
              "descriptor=descriptor.json:120;payload=4:64:Some(10):None;state=Finalized;integrity=NotChecked");
    // The same entry must give the same text each time, or comparing revisions would show changes
    // where there were none.
    EXPECT_EQ(artifact_content_revision(m), artifact_content_revision(m));
    // Each copy differs from m in one field, so a changed text can only come from that field.
    auto verified = m;
    verified.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{2};
    EXPECT_NE(artifact_content_revision(verified), artifact_content_revision(m));
    auto aborted = m;
    aborted.publication_state.value = RuntimeStreamArtifactPublicationStateAborted{"stopped"};
    EXPECT_NE(artifact_content_revision(aborted), artifact_content_revision(m));
    // An absent length is written as 0, unlike the unset timestamp above, which is written as
    // None.
    m.descriptor_ref.descriptor_byte_len.reset();
    EXPECT_NE(artifact_content_revision(m).find(";descriptor=descriptor.json:0;"), std::string::npos);
}

// Order and length both count: a list that is only the start of the other is not equal to it.
TEST(StringListsEqual, ComparesPositionByPosition) {
    EXPECT_TRUE(string_lists_equal({"a", "b"}, {"a", "b"}));
    EXPECT_FALSE(string_lists_equal({"a", "b"}, {"b", "a"}));
    EXPECT_FALSE(string_lists_equal({"a"}, {"a", "b"}));
}

}  // namespace
