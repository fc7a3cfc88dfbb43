/*
 * Checks two selection helpers on hand-built input. One reduces channel descriptors to waveform
 * summaries and drops channels whose sample_waveform flag is off. The other takes buckets keyed by
 * channel index, swaps the index for an id and sorts the buckets by bucket_index.
 */
#include "observation-core/sample_stream/selection_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionRulesTest, WaveformChannelSummaries) {
    using sample_stream::SampleChannelDescriptor;
    SampleChannelDescriptor speed;
    speed.id = "speed";
    speed.name = "Speed";
    speed.unit = "m/s";
    speed.display_range = ProtocolSampleStreamDisplayRange{-1, 1};
    speed.color_hint = "#12abef";
    speed.zones = {{ProtocolSampleStreamZoneClass::danger, 0.5, std::nullopt}};
    // Neither the sample type nor the scale set here appears in the expected summary below.
    speed.sample_type = sample_stream::SampleType::F32;
    speed.scale_den = 100;
    SampleChannelDescriptor mode;
    mode.id = "mode";
    mode.kind = sample_stream::SampleChannelKind::State;
    mode.state_values = {{1, "run"}};
    mode.sample_waveform = false;
    // The copy is taken once speed is filled in, so raw differs from it just in its id and its
    // empty zones.
    SampleChannelDescriptor raw = speed;
    raw.id = "raw";
    raw.zones.clear();

    const auto summaries = select_waveform_channel_summaries({raw, mode, speed});
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].id, "raw");
    EXPECT_EQ(summaries[1], (SampleWaveformChannelSummary{"speed",
                                                          "Speed",
                                                          "m/s",
                                                          speed.display_range,
                                                          "#12abef",
                                                          speed.zones,
                                                          sample_stream::SampleChannelKind::Continuous,
                                                          {}}));
    // Turning the flag on is enough to bring a state channel in, together with its state values.
    // The earlier exclusion therefore came from the flag and not from the channel kind.
    mode.sample_waveform = true;
    mode.name = "Mode";
    EXPECT_EQ(select_waveform_channel_summaries({mode}).at(0).state_values, mode.state_values);
    mode.sample_waveform = false;
    EXPECT_TRUE(select_waveform_channel_summaries({mode}).empty());
    EXPECT_TRUE(select_waveform_channel_summaries({}).empty());
}

TEST(SelectionRulesTest, BucketListsSortedByIndex) {
    std::map<std::size_t, std::vector<sample_stream::DisplayBucket>> table;
    // All three buckets go under key 1, which selects "b" from the id list. Index 0 has no table
    // entry, so "a" gets no list at all rather than an empty one. The insertion order 7, 3, 5 must
    // come out as 3, 5, 7.
    for (std::uint64_t i : {7, 3, 5}) {
        sample_stream::DisplayBucket bucket;
        bucket.bucket_index = i;
        table[1].push_back(bucket);
    }
    auto lists = sorted_channel_bucket_lists(table, {"a", "b"});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].channel_id, "b");
    EXPECT_EQ(lists[0].buckets[0].bucket_index, 3u);
    EXPECT_EQ(lists[0].buckets[2].bucket_index, 7u);
}

}  // namespace
