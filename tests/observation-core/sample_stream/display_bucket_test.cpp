/*
 * Tests how samples are folded into display buckets, at three levels. The accumulator is fed value
 * and service pairs directly; the grid is built from whole recordings, checked once by hand-worked
 * numbers and once against a plain sample-by-sample fold; the JSON writer is compared with its
 * exact text. The grid tests go through the fixture: a descriptor, a FrameWriter for the bytes,
 * then a loaded recording whose first sample index sets the times.
 */
#include "observation-core/sample_stream/display_bucket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
using Coverage = ProtocolPlorimethBucketCoverage;

// One call to the accumulator: the value and the service byte of the frame it came from. The
// service bits decide whether the value counts and which flags are raised.
struct Sample {
    double value;
    std::uint8_t service;
};

// An excluded sample leaves the count and all four values alone but still adds its flag. So a
// bucket that met only excluded frames is "missing", while one that met nothing is "sparse". Flags
// are kept once each, in the order first met: services 0x02, 0x01, 0x03 give the trigger marker
// first, then the marker, and the third frame adds nothing.
TEST(DisplayBucketAccumulator, FoldRules) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        // Empty when no sample counted, which keeps "no value" apart from a real 0.
        std::optional<double> min, max, first, last;
        std::uint32_t count;
        Coverage coverage;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"untouched", {}, {}, {}, {}, {}, 0, Coverage::sparse, {}},
        {"extremes and ends", {{3, 0}, {-1, 0}, {7, 0}, {2, 0}}, -1, 7, 3, 2, 4, Coverage::representative, {}},
        {"only excluded frames",
         {{5, 0x08}, {6, 0x10}},
         {},
         {},
         {},
         {},
         0,
         Coverage::missing,
         {"contains_invalid_frame", "contains_gap_or_overrun"}},
        {"excluded after a sample",
         {{5, 0}, {100, 0x08}},
         5,
         5,
         5,
         5,
         1,
         Coverage::representative,
         {"contains_invalid_frame"}},
        {"non-finite is excluded and flagged once",
         {{NAN, 0}, {INFINITY, 0x01}, {1, 0x02}},
         1,
         1,
         1,
         1,
         1,
         Coverage::representative,
         {"contains_nonfinite_sample", "contains_marker", "contains_trigger_marker"}},
        {"flags in order first met",
         {{1, 0x02}, {1, 0x01}, {1, 0x03}},
         1,
         1,
         1,
         1,
         3,
         Coverage::representative,
         {"contains_trigger_marker", "contains_marker"}},
    };
    for (const auto& c : cases) {
        DisplayBucketAccumulator acc;
        for (const auto& s : c.samples) acc.add(s.value, s.service);
        // The index and times are passed in at the end, as the accumulator does not track them.
        // They have no bearing on the fields compared here.
        const DisplayBucket b = acc.finish(4, 40, 50);
        EXPECT_EQ(b.y_min, c.min) << c.name;
        EXPECT_EQ(b.y_max, c.max) << c.name;
        EXPECT_EQ(b.y_first, c.first) << c.name;
        EXPECT_EQ(b.y_last, c.last) << c.name;
        EXPECT_EQ(b.sample_count, c.count) << c.name;
        EXPECT_EQ(b.coverage, c.coverage) << c.name;
        EXPECT_EQ(b.quality_flags, c.flags) << c.name;
    }
}

TEST(DisplayBucketGrid, FoldsFramesIntoFixedBuckets) {
    auto a = fixture::channel("a");
    a.scale_num = 1;
    a.scale_den = 2;
    auto s = fixture::channel("s", SampleType::U16, SampleChannelKind::State);
    const auto d = fixture::descriptor({a, s}, 1000, 1);  // one frame per millisecond
    fixture::FrameWriter w(d);
    w.frame(0, {2, 1}).frame(0, {8, 3}).frame(0x01, {4, 3}).frame(0x08, {6, 0});
    // Sample index 1 at 1000 Hz puts the first frame at 1000 us. With buckets of 2000 us the
    // frames land in buckets 0, 1, 1 and 2: a frame exactly on a boundary belongs to the bucket
    // that starts there.
    const auto rec = fixture::recording(d, w.bytes, 1);  // times 1000, 2000, 3000, 4000
    auto grid = fold_recording_into_grid(rec, 2000);
    ASSERT_TRUE(grid) << debugging_form(grid.error());
    ASSERT_EQ(grid->size(), 2u);
    const auto& ab = (*grid)[0].buckets;
    ASSERT_EQ(ab.size(), 3u);
    EXPECT_EQ(ab[0].bucket_index, 0u);
    EXPECT_EQ(ab[0].t_end_us, 2000u);
    EXPECT_EQ(ab[0].y_first, 1.0);  // scaled by 1/2
    EXPECT_EQ(ab[1].bucket_index, 1u);
    // The raw values 8 and 4 are halved to 4 and 2, so the minimum comes from the later frame.
    EXPECT_EQ(ab[1].y_min, 2.0);
    EXPECT_EQ(ab[1].y_max, 4.0);
    EXPECT_EQ(ab[1].quality_flags, std::vector<std::string>{"contains_marker"});
    // The frame at 4000 us has service 0x08 and is excluded, yet its bucket is still present.
    EXPECT_EQ(ab[2].coverage, Coverage::missing);
    EXPECT_EQ((*grid)[1].buckets[1].y_max, 3.0);  // state values stay raw
    // A zero duration cannot divide time into buckets and comes back as an error.
    EXPECT_EQ(debugging_form(fold_recording_into_grid(rec, 0).error()), "OffsetOverflow");
}

// The grid pass folds integer runs on raw values and scales once; it must
// give exactly what folding every scaled sample would.
TEST(DisplayBucketGrid, SameAsFoldingEveryScaledSample) {
    auto neg = fixture::channel("neg", SampleType::I32);
    // A negative scale swaps the extremes: raw 7 and 14 become -3 and -6, so the largest raw value
    // gives the minimum. Folding on raw values has to allow for this.
    neg.scale_num = -3;
    neg.scale_den = 7;
    auto pos = fixture::channel("pos", SampleType::U16);
    pos.scale_num = 5;
    pos.scale_den = -11;  // negative through the denominator
    auto f = fixture::channel("f", SampleType::F32);
    f.scale_num = 2;
    f.scale_den = 3;
    const auto d = fixture::descriptor({neg, pos, f, fixture::channel("i")}, 3, 1);
    fixture::FrameWriter w(d);
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same frames on every
    // run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int k = 0; k < 500; ++k) {
        seed = seed * 1103515245u + 12345u;
        const std::uint8_t service =
            (seed >> 8) % 13 == 0 ? 0x08 : static_cast<std::uint8_t>((seed >> 12) % 40 == 0 ? 0x21 : 0);
        // The cast to int comes before the subtraction, since unsigned arithmetic would wrap below
        // zero. The result lies between -1000 and 1000.
        const double x = double(int(seed >> 16) % 2001 - 1000);
        // Each value suits its channel's type: the first exceeds 16 bits for I32, the second is
        // made non-negative for U16, and NAN goes only to the F32 channel, because converting it
        // to an integer is undefined.
        w.frame(service, {x * 1000, std::abs(x), (seed % 50 == 0) ? NAN : x / 8, x});
    }
    const auto rec = fixture::recording(d, w.bytes, 17);
    const std::uint64_t duration = 5000000;
    auto grid = fold_recording_into_grid(rec, duration);
    ASSERT_TRUE(grid);
    for (std::size_t c = 0; c < d.channels.size(); ++c) {
        const auto reader = ChannelValueReader::of(rec, c);
        std::map<std::uint64_t, DisplayBucketAccumulator> expected;
        for (std::uint64_t k = 0; k < rec.frame_count(); ++k) {
            // The offset 17 must match the first sample index given to the recording. At 3 Hz,
            // index 17 falls at 5666666 us after rounding down, so the first bucket is number 1
            // and no bucket 0 is expected.
            const std::uint64_t t = *rate_of(d).time_floor(17 + k);
            expected[t / duration].add(reader.value(rec.frame_data(k)), rec.service(k));
        }
        ASSERT_EQ((*grid)[c].buckets.size(), expected.size());
        std::size_t i = 0;
        // The map iterates in order of bucket index, which lets its entries be matched with the
        // grid's buckets by position.
        for (const auto& [index, acc] : expected) {
            EXPECT_EQ((*grid)[c].buckets[i++], acc.finish(index, index * duration, (index + 1) * duration))
                << d.channels[c].id << " bucket " << index;
        }
    }
}

TEST(DisplayBucketJson, PrettyFormKeepsEveryMember) {
    DisplayBucketChannel channel{"a", {}};
    std::string out;
    codec::TextSink pretty(out, true);
    write_display_bucket_channel(channel, pretty);
    EXPECT_EQ(out, "{\n  \"channel_id\": \"a\",\n  \"buckets\": []\n}");

    DisplayBucketAccumulator acc;
    acc.add(0.0, 0);
    // The NAN leaves the count at 1 and shows up only as a quality flag.
    acc.add(NAN, 0);
    channel.buckets.push_back(acc.finish(1, 10, 20));
    // A default bucket has no values and no coverage, and these are written as null instead of
    // being left out.
    DisplayBucket blank;
    channel.buckets.push_back(blank);
    out.clear();
    codec::TextSink pretty2(out, true);
    write_display_bucket_channel(channel, pretty2);
    EXPECT_EQ(out,
              "{\n  \"channel_id\": \"a\",\n  \"buckets\": [\n    {\n      \"bucket_index\": 1,\n"
              "      \"t_start_us\": 10,\n      \"t_end_us\": 20,\n      \"y_min\": 0.0,\n      \"y_max\": 0.0,\n"
              "      \"y_first\": 0.0,\n      \"y_last\": 0.0,\n      \"sample_count\": 1,\n"
              "      \"coverage\": \"representative\",\n      \"quality_flags\": [\n"
              "        \"contains_nonfinite_sample\"\n      ]\n    },\n    {\n      \"bucket_index\": 0,\n"
              "      \"t_start_us\": 0,\n      \"t_end_us\": 0,\n      \"y_min\": null,\n      \"y_max\": null,\n"
              "      \"y_first\": null,\n      \"y_last\": null,\n      \"sample_count\": 0,\n"
              "      \"coverage\": null,\n      \"quality_flags\": []\n    }\n  ]\n}");
}

}  // namespace
