#pragma once
// Occurrences of the states of sample channels that carry a behavior-timeline
// mapping: per lane, how long its state was active, how long the channel was
// observed, and when the state began.

#include <cstdint>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

namespace observation_replay {

inline constexpr std::uint64_t kOccurrenceIndexLimit = 4096;

// Over the frames of a plain recording in recorded time; `end_us` is the
// recorded end of the stream.
std::vector<ProtocolBehaviorTimelineStateOccurrences> summarise_sample_state_channels(
    const sample_stream::SampleStreamRecording& recording, std::uint64_t end_us, std::uint64_t limit);

// Over the frame references of a segment-aware model in display time; time
// between segments never counts, and a new segment starts new state runs.
std::vector<ProtocolBehaviorTimelineStateOccurrences> summarise_cached_sample_state_channels(
    const SegmentAwareSampleReplay& model, std::uint64_t limit);

}  // namespace observation_replay
