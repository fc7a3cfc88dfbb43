#include "runtime/protocol_dispatch/observation_replay/reads/sample_frame_at_cursor.h"

#include <set>
#include <string_view>

#include "observation-core/sample_stream/wide_arithmetic.h"
#include "runtime/protocol_dispatch/observation_replay/cursor_frames.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/sample_frames.h"

namespace observation_replay {

namespace {

ProtocolFailure frame_unavailable(std::string message) {
    return new_protocol_failure(FailureCode::sample_frame_unavailable, message);
}

// A channel named twice is read once, where it was first named: the frame
// holds one value per channel, and a repeated id would only multiply the
// answer (and the work) by however often a request cares to repeat it.
std::vector<std::string> first_mentions(const std::vector<Identifier>& ids) {
    std::vector<std::string> once;
    std::set<std::string_view> named;
    for (const auto& id : ids)
        if (named.insert(id.text()).second) once.push_back(id.text());
    return once;
}

}  // namespace

std::expected<void, ProtocolFailure> locate_plain_sample_frame(const sample_stream::SampleStreamRecording& recording,
                                                               std::span<const std::string> channel_ids,
                                                               ProtocolObservationReplaySampleFrameAtCursor& answer) {
    const std::uint64_t frames = recording.frame_count();
    if (frames == 0) return {};
    const auto rate = sample_stream::rate_of(recording.descriptor);
    // Sample times divide by the timebase; a zero term makes them meaningless
    // and is answered as an error instead of being divided by.
    if (rate.numerator == 0 || rate.denominator == 0)
        return std::unexpected(sample_frame_unavailable_failure(
            SampleStreamError{SampleStreamError::InvalidTimebase{"sample rate terms must be non-zero"}}));
    const std::uint64_t cursor = answer.cursor_us;
    // The end is the time of the frame after the last one; beyond 64 bits it
    // lies after every representable cursor.
    std::optional<std::uint64_t> end;
    if (frames <= UINT64_MAX - recording.first_sample_index)
        end = rate.time_ceil(recording.first_sample_index + frames);
    if (end && cursor >= *end) return {};
    answer.coverage = ProtocolSampleFrameCursorCoverage::in_segment;
    answer.segment_id = "continuous";

    // Frames at or before the cursor form a prefix of the stored order.
    std::uint64_t low = 0, high = frames;
    while (low < high) {
        const std::uint64_t mid = low + (high - low) / 2;
        auto t = sample_stream::sample_index_to_timestamp_us(recording, mid);
        if (!t) return std::unexpected(sample_frame_unavailable_failure(t.error()));
        if (*t <= cursor)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == 0) return {};
    const std::uint64_t k = low - 1;
    auto time = sample_stream::sample_index_to_timestamp_us(recording, k);
    if (!time) return std::unexpected(frame_unavailable("sample metadata is missing"));
    auto readout = sample_stream::open_sample_stream_reader(recording, recording.first_sample_index + k, *time,
                                                            std::nullopt, recording.frame(k), channel_ids);
    if (!readout) return std::unexpected(sample_frame_unavailable_failure(readout.error()));
    answer.frame_display_time_us = *time;
    answer.frame_age_us = cursor >= *time ? cursor - *time : 0;
    answer.frame = sample_frame_json(*readout);
    return {};
}

void mark_unavailable_cursor_sample(ProtocolObservationReplaySampleFrameAtCursor& answer) {
    if (answer.coverage != ProtocolSampleFrameCursorCoverage::in_segment || answer.frame) return;
    answer.coverage = ProtocolSampleFrameCursorCoverage::gap;
    answer.diagnostics.push_back({"sample_frame_unavailable", "sample at the cursor is unavailable"});
}

ReplayAnswer<ProtocolObservationReplaySampleFrameAtCursor> handle_read_observation_replay_sample_frame_at_cursor(
    const ReplayRequestContext& context, const ProtocolReadObservationReplaySampleFrameAtCursor& request) {
    auto artifact = open_replay_sample_artifact(context, request.replay.replay_id.text(), request.sample_artifact_id);
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    ProtocolObservationReplaySampleFrameAtCursor answer;
    answer.replay = request.replay;
    answer.replay_revision = artifact->record.summary.revision;
    answer.cursor_us = request.cursor_us;
    answer.coverage = ProtocolSampleFrameCursorCoverage::after_last;
    const std::vector<std::string> channel_ids = first_mentions(request.channel_ids);
    // A segmented recording has no single time axis: its frames are found on
    // the display axis that lays the segments out one after another.
    auto model = load_replay_segment_aware_data(context, *artifact);
    if (!model) return std::unexpected(std::move(model.error()));
    if (*model) {
        auto located = read_segment_aware_frame_at_cursor(**model, channel_ids, answer);
        if (!located) return std::unexpected(std::move(located.error()));
    } else {
        auto data = load_replay_sample_data(context, *artifact);
        if (!data) return std::unexpected(std::move(data.error()));
        auto located = locate_plain_sample_frame(**data, channel_ids, answer);
        if (!located) return std::unexpected(std::move(located.error()));
    }
    mark_unavailable_cursor_sample(answer);
    return answer;
}

}  // namespace observation_replay
