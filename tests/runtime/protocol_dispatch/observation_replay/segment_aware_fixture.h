/*
 * Builds a replay model from frame values, segments and display times, without files. model_of
 * makes the descriptor and recording and then ties each frame to its display time, while span
 * makes the segments to pass to it. Both place source time 1,000,000 us after display time, and
 * that offset must stay the same in the two functions for frames and segments to agree.
 */
#pragma once
// Segment-aware sample replays built in code, for the tests of what reads
// do over the display axis of segmented sample data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace segment_aware_fixture {

using namespace observation_replay;
using sample_stream::SampleValue;

// Channels "x" (continuous, scale 3/2) and "mode" (state, lanes 1 and 2);
// one frame per (x, mode, service) triple.
struct Frames {
    std::int16_t x;
    std::int16_t mode;
    std::uint8_t service = 0;
};

inline SegmentAwareSampleReplay model_of(const std::vector<Frames>& frames, std::vector<SegmentSpan> segments,
                                         std::vector<std::uint64_t> display_times) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    // This rate does not set the durations the tests expect: those are tens of microseconds and
    // follow from the display times and segment ends.
    d.rate_numerator = 1000;
    d.rate_denominator = 1;
    sample_stream::SampleChannelDescriptor x;
    x.id = "x";
    x.name = "x";
    x.scale_num = 3;
    x.scale_den = 2;
    // Copied from x, so the state channel carries the 3/2 scale too. That lets a test show that
    // state values are read raw.
    sample_stream::SampleChannelDescriptor mode = x;
    mode.id = "mode";
    mode.kind = sample_stream::SampleChannelKind::State;
    mode.sample_waveform = false;
    sample_stream::SampleBehaviorTimelineMapping mapping;
    mapping.group_id = "g";
    mapping.group_name = "Mode";
    for (std::int64_t v : {1, 2}) {
        sample_stream::SampleBehaviorTimelineLane lane;
        lane.value = v;
        lane.lane_id = "lane-" + std::to_string(v);
        lane.name = lane.lane_id;
        lane.order = static_cast<std::int32_t>(v);
        mapping.lanes.push_back(lane);
        mode.state_values.push_back({v, lane.name});
    }
    mode.behavior_timeline = mapping;
    d.channels = {x, mode};
    std::vector<sample_stream::SampleFrame> list;
    for (const auto& f : frames) list.push_back({{SampleValue::i16(f.x), SampleValue::i16(f.mode)}, f.service});
    auto recording = sample_stream::sample_stream_recording_from_frames(d, 0, 0, list);
    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    EXPECT_TRUE(recording.has_value()) << debugging_form(recording.error());
    SegmentAwareSampleReplay model;
    model.descriptor = d;
    model.frames = std::move(*recording);
    model.segments = std::move(segments);
    // Entry i refers to frame i, so pass one display time per frame, in rising order and inside
    // the given segments.
    for (std::size_t i = 0; i < display_times.size(); ++i)
        model.frame_references.push_back({i, display_times[i], 1'000'000 + display_times[i]});
    return model;
}

inline SegmentSpan span(std::string id, std::uint64_t start, std::uint64_t end) {
    return SegmentSpan{std::move(id), std::nullopt, start, end, 1'000'000 + start, 1'000'000 + end};
}

}  // namespace segment_aware_fixture
