// Stream-core errors wrapped by the storage as replay failures, and markers
// of an event overlay moved from the stream's clock onto the replay clock.
#include <gtest/gtest.h>

#include "observation-core/sample_stream/error.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"

namespace {

using namespace observation_replay;
namespace ae = stream_artifact::artifact_error;
using stream_artifact::RuntimeStreamArtifactError;

// Reads the summary's fallback text, or gives an empty string when the reference or its text is
// absent. The presentation itself must be set, since it is dereferenced unchecked; callers assert
// that first.
std::string summary_text(const ProtocolFailure& failure) {
    const auto& reference = failure.presentation->summary.reference;
    return reference && reference->fallback_text ? *reference->fallback_text : "";
}

// Builds one failure per error variant and compares its code and texts. The cases cover the sample
// side, the event side and errors handed to the side they do not belong to.
TEST(StreamCoreFailureMapping, EachWrappedErrorGetsItsCode) {
    // The sample error travels as its debugging text inside the admission error, so the mapping
    // has only that text from which to tell the variants apart.
    const auto sample = [](SampleStreamError e) {
        return sample_admission_error_failure(RuntimeStreamArtifactError(ae::SampleStreamAdmission{debugging_form(e)}));
    };
    // Event errors are wrapped by the stream library's own helper, so this path also covers the
    // form that helper produces.
    const auto event = [](EventStreamError e) {
        return event_admission_error_failure(stream_artifact::event_stream_admission_error(e));
    };
    struct Case {
        const char* name;
        // Filled while the table is being built, so the mapping functions have all run before the
        // loop starts.
        ProtocolFailure failure;
        std::string code;
    };
    const Case cases[] = {
        {"sample viewport", sample(SampleStreamError{SampleStreamError::InvalidViewProjection{"bad"}}),
         "observation_replay_plorimeth_viewport_invalid"},
        {"sample channel", sample(SampleStreamError{SampleStreamError::UnknownViewChannel{Identifier("x")}}),
         "observation_replay_plorimeth_channel_unknown"},
        {"sample other", sample(SampleStreamError{SampleStreamError::OffsetOverflow{}}),
         "observation_replay_plorimeth_projection_failed"},
        {"storage error on the sample side",
         sample_admission_error_failure(RuntimeStreamArtifactError(ae::Codec{"broken"})),
         "observation_replay_plorimeth_projection_failed"},
        {"sample error given directly",
         sample_stream_error_failure(SampleStreamError{SampleStreamError::UnknownViewChannel{Identifier("x")}}),
         "observation_replay_plorimeth_channel_unknown"},
        {"event viewport", event(EventStreamError{EventStreamError::InvalidViewProjection{"bad"}}),
         "observation_replay_plorimeth_viewport_invalid"},
        {"event kind filter", event(EventStreamError{EventStreamError::UnknownEventKindFilter{"k"}}),
         "observation_replay_plorimeth_event_kind_unknown"},
        {"event source filter", event(EventStreamError{EventStreamError::UnknownSourceFilter{"s"}}),
         "observation_replay_plorimeth_source_unknown"},
        // Names that merely begin like a mapped variant stay on the default.
        {"event kind index", event(EventStreamError{EventStreamError::UnknownEventKindIndex{3}}),
         "observation_replay_plorimeth_event_overlay_failed"},
        {"channel inside the event side",
         event(EventStreamError{EventStreamError::UnknownViewChannel{Identifier("x")}}),
         "observation_replay_plorimeth_event_overlay_failed"},
        {"sample admission given to the event side",
         event_admission_error_failure(RuntimeStreamArtifactError(ae::SampleStreamAdmission{"UnknownSourceFilter"})),
         "observation_replay_plorimeth_event_overlay_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.failure.code, c.code);
        // The message must be the fixed text that belongs to the code. Details of the wrapped
        // error, such as the channel name, therefore do not show up in it.
        EXPECT_EQ(c.failure.message, replay_failure_safe_text(c.code));
        // Must come before summary_text, which dereferences the presentation. A failure here
        // leaves the whole test, so later cases are not run.
        ASSERT_TRUE(c.failure.presentation);
        EXPECT_EQ(summary_text(c.failure), replay_failure_safe_text(c.code));
        EXPECT_FALSE(c.failure.explanation);
    }
}

// The reader's message is pinned word for word, while the original error survives only in the
// presentation's detail.
TEST(StreamCoreFailureMapping, ChannelUnknownReadsAsTheUsersText) {
    const auto failure = sample_admission_error_failure(RuntimeStreamArtifactError(ae::SampleStreamAdmission{
        debugging_form(SampleStreamError{SampleStreamError::UnknownViewChannel{Identifier("x")}})}));
    EXPECT_EQ(failure.message, "The requested channel is not declared by this recording stream.");
    const auto& detail = failure.presentation->detail->reference;
    ASSERT_TRUE(detail && detail->fallback_text);
    // The inner error is quoted as a string within the outer one, so its own quotes carry a
    // backslash: the text holds Identifier(\"x\"). The triple backslashes in the literal are that
    // backslash and quote, each escaped once more for C++.
    EXPECT_EQ(*detail->fallback_text,
              "sample-stream artifact admission failed\nOriginal error: SampleStreamAdmission { reason: "
              "\"UnknownViewChannel { channel_id: Identifier(\\\"x\\\") }\" }");
}

// The time is on the stream's clock; the mapping under test puts the replay time in its place and
// keeps this one as source_timestamp.
ProtocolPlorimethEventOverlayMarker marker_at(std::uint64_t t) {
    ProtocolPlorimethEventOverlayMarker m;
    m.timestamp = t;
    m.event_kind_id = "note";
    return m;
}

// A width of 0 also sets the height to 0, which stands for a plot without a size. The mapping then
// falls back to its own bucket count.
ProtocolPlorimethViewViewport viewport(std::uint64_t start, std::uint64_t end, std::uint32_t width) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = start;
    v.visible_end_us = end;
    v.plot_pixel_width = width;
    v.plot_pixel_height = width == 0 ? 0 : 10;
    return v;
}

// Feeds six markers through two segments of equal scale and checks times, buckets and counts. The
// viewport has no width, so the fallback of 2048 buckets applies.
TEST(SegmentMappedOverlay, MarkersMoveOntoTheReplayClock) {
    // Replay [0, 100) shows source [1000, 1100]; replay [100, 200) shows [5000, 5100].
    const std::vector<DisplaySegment> segments{{"s0", 0, 100, 1000, 1100}, {"s1", 100, 200, 5000, 5100}};
    ProtocolPlorimethEventOverlayProjection source;
    // Starts above zero to show that drops made before the mapping are added to and not
    // overwritten.
    source.omitted_marker_count = 2;
    source.truncated = true;
    // The times cover a segment's start, middle and end, a gap between segments, and the last two
    // microseconds of the second segment.
    for (std::uint64_t t : {1000u, 1050u, 1100u, 3000u, 5099u, 5100u}) source.markers.push_back(marker_at(t));
    auto mapped = map_overlay_markers_into_replay_clock(segments, source, viewport(0, 200, 0));
    ASSERT_TRUE(mapped) << mapped.error().message;
    struct Expected {
        std::uint64_t timestamp, source, bucket;
    };
    // 1100 is the first segment's end: shown at its replay end, 100.  3000
    // lies in no segment and 5100 maps to 200, outside the window.
    const Expected expected[] = {{0, 1000, 0}, {50, 1050, 512}, {100, 1100, 1024}, {199, 5099, 2037}};
    ASSERT_EQ(mapped->markers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mapped->markers[i].timestamp, expected[i].timestamp);
        EXPECT_EQ(mapped->markers[i].source_timestamp, expected[i].source);
        // The bucket is time * 2048 / 200, rounded down: 50 gives 512, 100 gives 1024, and 199
        // gives 2037 from 2037.76.
        EXPECT_EQ(mapped->markers[i].x_bucket_index, expected[i].bucket);
    }
    EXPECT_EQ(mapped->bucket_count, 2048u);
    EXPECT_EQ(mapped->drawable_device_pixel_width, 2048u);
    // Counts the markers left after mapping, not the six that came in.
    EXPECT_EQ(mapped->matched_event_count, 4u);
    EXPECT_EQ(mapped->emitted_marker_count, 4u);
    // The 2 already omitted by the source plus the 2 dropped here, 3000 and 5100.
    EXPECT_EQ(mapped->omitted_marker_count, 4u);
    EXPECT_TRUE(mapped->truncated);
}

// Covers source ranges that overlap, where one event could be shown in two places, and a device
// pixel ratio of zero.
TEST(SegmentMappedOverlay, TheFirstSegmentHoldingATimeWinsAndBadRatiosFail) {
    // The first segment shows 100 us of source in 10 us of replay, so an offset taken from its
    // start can run past its replay end.
    const std::vector<DisplaySegment> overlapping{{"a", 0, 10, 100, 200}, {"b", 50, 60, 150, 160}};
    ProtocolPlorimethEventOverlayProjection source;
    // Time 155 lies in both source ranges. Through "a" it becomes 0 + 55, cut to 10; through "b"
    // it would be 50 + 5 = 55. The result therefore tells which segment was used.
    source.markers.push_back(marker_at(155));
    auto mapped = map_overlay_markers_into_replay_clock(overlapping, source, viewport(0, 100, 10));
    ASSERT_TRUE(mapped);
    ASSERT_EQ(mapped->markers.size(), 1u);
    EXPECT_EQ(mapped->markers[0].timestamp, 10u);  // clamped to the first segment's replay end
    EXPECT_EQ(mapped->bucket_count, 10u);

    auto bad = viewport(0, 100, 10);
    // Zero is refused as a bad viewport, with the same code that an invalid sample or event view
    // projection gets.
    bad.device_pixel_ratio = 0.0;
    auto failed = map_overlay_markers_into_replay_clock(overlapping, source, bad);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, "observation_replay_plorimeth_viewport_invalid");
    EXPECT_EQ(failed.error().message, "plorimeth replay projection device_pixel_ratio must be positive when provided");
}

}  // namespace
