/*
 * Pins the numeric and ordering rules of the selection helpers with hand-computed inputs.
 */
#include "observation-core/event_stream/selection_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionRulesTest, SpectrumMagnitudes) {
    const std::vector<SpectrumBin> bins(5, SpectrumBin{0, 4});
    // Each raw magnitude 4 is divided by 4 and inner bins are doubled. With length 8, bins 0 and 4
    // have no mirrored partner and stay 1.
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 8, 4, 0, 5), (std::vector<double>{1, 2, 2, 2, 1}));
    // Odd length 7 has no unpaired top bin, so bin 3 is doubled too.
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 7, 4, 0, 4), (std::vector<double>{1, 2, 2, 2}));
    EXPECT_EQ(single_sided_spectrum_magnitudes(bins, 8, 0, 0, 5), (std::vector<double>(5, 0.0)));
    EXPECT_TRUE(single_sided_spectrum_magnitudes(bins, 8, 4, 3, 3).empty());
}

TEST(SelectionRulesTest, BucketListsSortedByIndex) {
    std::map<std::size_t, std::vector<sample_stream::DisplayBucket>> table;
    for (std::uint64_t i : {7, 3, 5}) table[1].push_back({.bucket_index = i});
    // Table key 1 selects the name at position 1, "b"; position 0 has no entry and yields no list.
    auto lists = sorted_channel_bucket_lists(table, {"a", "b"});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].channel_id, "b");
    EXPECT_EQ(lists[0].buckets[0].bucket_index, 3u);
    EXPECT_EQ(lists[0].buckets[2].bucket_index, 7u);
}

}  // namespace
