/*
 * Finds the sample frame that a replay cursor stands on and fills in the answer. The cursor is
 * first placed in a segment, then matched to the latest frame reference at or before it, and that
 * frame is decoded for the requested channels. Both searches are binary, so segments must be
 * sorted by display start and references by display time. A cursor without a usable frame is a
 * normal answer, not a failure.
 */
#include "runtime/protocol_dispatch/observation_replay/cursor_frames.h"

#include <algorithm>

#include "observation-core/sample_stream/sample.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/sample_frames.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

ProtocolFailure sample_frame_unavailable_failure(const SampleStreamError& error) {
    return new_protocol_failure(FailureCode::sample_frame_unavailable, debugging_form(error));
}

ProtocolFailure model_read_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    // Only an invalid file is reported as an integrity mismatch; a missing or unreadable one
    // counts as an unavailable model.
    const bool invalid = std::holds_alternative<stream_artifact::artifact_error::ArtifactFileInvalid>(error.value);
    return new_protocol_failure(invalid ? FailureCode::model_integrity_mismatch : FailureCode::model_unavailable,
                                stream_artifact_error_debug_text(error));
}

// An empty position is tested first, so it never indexes services. A position that is set must lie
// inside the span, since no bounds check is made.
bool frame_is_usable(std::optional<std::uint64_t> position, std::span<const std::uint8_t> services) {
    return position && (services[*position] & sample_stream::kServiceExcludedMask) == 0;
}

std::expected<void, ProtocolFailure> read_segment_aware_frame_at_cursor(
    const SegmentAwareSampleReplay& model, std::span<const std::string> channel_ids,
    ProtocolObservationReplaySampleFrameAtCursor& answer) {
    using Coverage = ProtocolSampleFrameCursorCoverage;
    const auto& segments = model.segments;
    // Without segments the answer goes back exactly as the caller prepared it.
    if (segments.empty()) return {};
    const std::uint64_t c = answer.cursor_us;
    if (c < segments.front().display_start_us) {
        answer.coverage = Coverage::before_first;
        return {};
    }
    // The last segment that starts at or before the cursor.
    const auto next = std::upper_bound(segments.begin(), segments.end(), c,
                                       [](std::uint64_t t, const SegmentSpan& s) { return t < s.display_start_us; });
    // The cursor is at or after the first segment's start here, so next is never begin() and
    // stepping back is valid.
    const SegmentSpan& segment = *(next - 1);
    // A segment's end is exclusive. With segments 0 to 100 and 150 to 200, a cursor at 100 is in
    // the gap and one at 200 is after the last.
    if (c >= segment.display_end_us) {
        answer.coverage = next == segments.end() ? Coverage::after_last : Coverage::gap;
        return {};
    }
    answer.coverage = Coverage::in_segment;
    answer.segment_id = segment.segment_id;
    // The last frame reference at or before the cursor.
    const auto& refs = model.frame_references;
    const auto after =
        std::upper_bound(refs.begin(), refs.end(), c,
                         [](std::uint64_t t, const SegmentFrameReference& r) { return t < r.display_time_us; });
    if (after == refs.begin()) return {};
    const SegmentFrameReference& ref = *(after - 1);
    // The latest reference belongs to an earlier segment, so it is not carried over. Coverage
    // stays in_segment, but no frame is given.
    if (ref.display_time_us < segment.display_start_us) return {};
    const std::uint64_t frames = model.frames.frame_count();
    if (ref.frame_index >= frames)
        return std::unexpected(sample_frame_unavailable_failure(
            SampleStreamError{SampleStreamError::FrameIndexOutOfRange{ref.frame_index, frames}}));
    // An excluded frame turns the coverage into a gap, although segment_id stays set from above.
    if (model.frames.service(ref.frame_index) & sample_stream::kServiceExcludedMask) {
        answer.coverage = Coverage::gap;
        return {};
    }
    // This is the place in the reference list, which may differ from ref.frame_index, the place
    // among the stored frames.
    const auto position = static_cast<std::uint64_t>(after - 1 - refs.begin());
    auto readout =
        sample_stream::open_sample_stream_reader(model.frames, position, ref.display_time_us, ref.source_time_us,
                                                 model.frames.frame(ref.frame_index), channel_ids);
    if (!readout) return std::unexpected(sample_frame_unavailable_failure(readout.error()));
    answer.frame = sample_frame_json(*readout);
    answer.frame_display_time_us = ref.display_time_us;
    // The reference is at or before the cursor, so this unsigned subtraction cannot wrap: a cursor
    // at 1050 and a frame at 1000 give an age of 50.
    answer.frame_age_us = c - ref.display_time_us;
    return {};
}

}  // namespace observation_replay
