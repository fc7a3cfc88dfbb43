#pragma once
// Sample artifacts recorded in capture segments (triggered or rolling
// windows) have no single uniform time axis.  Their segment-aware model lays
// the segments one after another on a display axis that starts at 0, with a
// gap after every windowed segment, keeps every frame's display and source
// time, and marks segment starts, stops and triggers.  Built once per
// artifact revision and replay clock and kept in the replay cache; every
// replay read that works on samples asks `load_segment_aware_sample_replay`
// first and takes the segment-aware road when it answers with a model.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "protocol/envelope/failure.h"
#include "protocol/common/validated_text.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_frame_index.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay {

struct SegmentSpan {
    std::string segment_id;
    std::optional<std::uint64_t> source_time_us;
    std::uint64_t display_start_us = 0;
    std::uint64_t display_end_us = 0;
    std::uint64_t absolute_start_us = 0;
    std::uint64_t absolute_end_us = 0;
    friend bool operator==(const SegmentSpan&, const SegmentSpan&) = default;
};

// One frame of one lane range placed on the display axis; `source_time_us`
// is the frame's absolute recorded time.
struct SegmentFrameReference {
    std::uint64_t frame_index = 0;
    std::uint64_t display_time_us = 0;
    std::uint64_t source_time_us = 0;
    friend bool operator==(const SegmentFrameReference&, const SegmentFrameReference&) = default;
};

struct SegmentAwareSampleReplay {
    sample_stream::SampleStreamDescriptor descriptor;
    // Every frame of the artifact in stored order (the descriptor is the
    // recording's own copy).
    sample_stream::SampleStreamRecording frames;
    std::vector<SegmentSpan> segments;
    std::vector<SegmentFrameReference> frame_references;                            // ascending display time
    std::optional<std::vector<ProtocolPlorimethViewBucketAnnotation>> annotations;  // none for a plain rolling window
    bool plain_rolling_window = false;
};
using SharedSegmentAwareReplay = std::shared_ptr<const SegmentAwareSampleReplay>;

// The clock of the resolved replay's publication record: start and end in
// microseconds; only its presence and start matter here.
using SegmentReplayClock = std::optional<std::pair<std::uint64_t, std::uint64_t>>;

// Null when the artifact is a plain (continuous) recording.
std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_segment_aware_sample_replay(
    observation_replay_cache::ObservationReplayCache& cache, const RuntimeStreamArtifactManifest& artifact,
    const std::filesystem::path& folder, const SegmentReplayClock& replay_clock);

// Builds the model without the cache; null when not segment-aware.
std::expected<SharedSegmentAwareReplay, ProtocolFailure> open_segment_aware_sample_replay(
    std::string_view artifact_id, const std::filesystem::path& folder);

// The display spans of the index's segments, one after another from 0 with
// a gap after every windowed segment, from their frame counts and windows
// alone: no frame is read.  The model below lays its segments out with it.
std::expected<std::vector<SegmentSpan>, ProtocolFailure> lay_out_segment_spans(
    const RuntimeSampleStreamPackedFrameIndex& index, std::uint64_t rate_numerator, std::uint64_t rate_denominator);

// The layout step alone, over an index and frames already read (frames
// carry the descriptor).  Exposed so the display arithmetic can be checked
// without files.
std::expected<SegmentAwareSampleReplay, ProtocolFailure> build_segment_aware_sample_replay(
    const RuntimeSampleStreamPackedFrameIndex& index, sample_stream::SampleStreamRecording frames);

// Shifts a plain rolling window onto the replay clock; other models unchanged.
std::expected<SegmentAwareSampleReplay, ProtocolFailure> align_segment_aware_replay_clock(
    SegmentAwareSampleReplay model, std::uint64_t clock_start_us);

std::expected<std::vector<ProtocolPlorimethViewBucketAnnotation>, std::string> build_segment_annotations(
    const std::vector<RuntimeSampleStreamRecordingSegmentIndexEntry>& segments,
    const std::vector<RuntimeSampleStreamRecordingEventIndexEntry>& recording_events,
    const std::vector<SegmentSpan>& spans, std::uint64_t rate_numerator, std::uint64_t rate_denominator);

struct SegmentAwareChannel {
    std::size_t index = 0;
    const sample_stream::SampleChannelDescriptor* channel = nullptr;
};
// Waveform channels only; an empty selection answers all of them in
// descriptor order, an unknown id fails, a known one without waveform is
// left out.
std::expected<std::vector<SegmentAwareChannel>, ProtocolFailure> resolve_segment_aware_channels(
    const SegmentAwareSampleReplay& model, const std::vector<Identifier>& selected_channel_ids);

// Channel `channel` of frame `frame_index` as a display value: a state
// channel's raw value, a continuous channel's scaled value.  Fails as an
// unknown channel when the frame has no such cell.
std::expected<double, ProtocolFailure> segment_aware_channel_value(const SegmentAwareSampleReplay& model,
                                                                   std::uint64_t frame_index, std::size_t channel);

// k sample periods (k x den x 1e6 / num microseconds) rounded up or down;
// none on a zero rate or when the result leaves 64 bits.
std::optional<std::uint64_t> sample_periods_us(std::uint64_t k, std::uint64_t rate_numerator,
                                               std::uint64_t rate_denominator, bool round_up);

// The smallest/largest span bound when the model has frames and spans.
std::optional<ProtocolPlorimethTimeExtent> segment_aware_time_extent(const SegmentAwareSampleReplay& model);

// The first frame reference whose display time is not below `t`.
std::size_t segment_reference_lower_bound(const SegmentAwareSampleReplay& model, std::uint64_t t);

}  // namespace observation_replay
