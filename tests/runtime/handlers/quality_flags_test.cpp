/*
 * Checks three helpers of the replay handlers: one adds a sample and its service byte to a bucket,
 * one writes an artifact's content revision as text, one compares string lists. The bucket is
 * changed in place and carries its figures from call to call, so the order of the samples shows in
 * its first and last values and in its flags.
 */
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/runtime/handlers/storage_fixture.h"

namespace {

using namespace observation_replay;
using Coverage = ProtocolPlorimethBucketCoverage;

struct Sample {
    double value;
    std::uint8_t service;
};

TEST(AccumulateBucketSample, FlagsExclusionAndStatistics) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        BucketAccumulation expected;
    };
    // Expected values run minimum, maximum, first, last, flags, counted samples, coverage: 3, 1, 2
    // gives 1, 3, 3, 2 and a count of 3. Service bits 8 and 16 shut a sample out, so 4 followed by
    // 9 with bit 16 leaves only 4 in the figures, yet the flag is kept.
    const Case cases[] = {
        {"nothing received keeps coverage absent", {}, {}},
        {"reserved bits flagged once", {{1, 0xC0}, {2, 0x40}},
         {1, 2, 1, 2, {"contains_reserved_service_bits"}, 2, Coverage::representative}},
        {"invalid frame on an empty bucket is missing", {{5, 8}},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"contains_invalid_frame"}, 0, Coverage::missing}},
        {"NaN is flagged and not counted", {{nan, 0}},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"contains_nonfinite_sample"}, 0, Coverage::missing}},
        {"extremes first and last", {{3, 0}, {1, 0}, {2, 0}}, {1, 3, 3, 2, {}, 3, Coverage::representative}},
        {"late exclusion keeps representative", {{4, 0}, {9, 16}},
         {4, 4, 4, 4, {"contains_gap_or_overrun"}, 1, Coverage::representative}},
        {"flags in table order within a byte, then first appearance", {{1, 32 | 1}, {1, 2}},
         {1, 1, 1, 1, {"contains_marker", "contains_timing_correction", "contains_trigger_marker"}, 2,
          Coverage::representative}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BucketAccumulation bucket;
        for (const auto& s : c.samples) accumulate_bucket_sample(bucket, s.value, s.service);
        EXPECT_EQ(bucket, c.expected);
    }
}

TEST(AccumulateBucketSample, CountStopsAtItsLargestValue) {
    BucketAccumulation bucket;
    // One more would wrap the 32-bit count to 0; it stays at the top while the last value still
    // moves on.
    bucket.sample_count = UINT32_MAX;
    // A bucket that has counted samples also has extremes, so they are set along with the count.
    bucket.y_min = bucket.y_max = 0;
    accumulate_bucket_sample(bucket, 1, 0);
    EXPECT_EQ(bucket.sample_count, UINT32_MAX);
    EXPECT_EQ(bucket.y_last, 1);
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
    EXPECT_EQ(artifact_content_revision(m), artifact_content_revision(m));
    // Decoded samples are cached under this text, so a change of integrity or publication state
    // has to alter it.
    auto verified = m;
    verified.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{2};
    EXPECT_NE(artifact_content_revision(verified), artifact_content_revision(m));
    auto aborted = m;
    aborted.publication_state.value = RuntimeStreamArtifactPublicationStateAborted{"stopped"};
    EXPECT_NE(artifact_content_revision(aborted), artifact_content_revision(m));
    // A missing length is written as 0, so the text does not tell it from a length of 0.
    m.descriptor_ref.descriptor_byte_len.reset();
    EXPECT_NE(artifact_content_revision(m).find(";descriptor=descriptor.json:0;"), std::string::npos);
}

TEST(StringListsEqual, ComparesPositionByPosition) {
    EXPECT_TRUE(string_lists_equal({"a", "b"}, {"a", "b"}));
    // The same members in another order are not equal, nor is a list that is only the beginning of
    // the other.
    EXPECT_FALSE(string_lists_equal({"a", "b"}, {"b", "a"}));
    EXPECT_FALSE(string_lists_equal({"a"}, {"a", "b"}));
}

}  // namespace
