/*
 * Turns a recording made of separate segments into one model with a continuous display axis, and
 * answers channel, value and time lookups on it. The packed frame index is read first and decides
 * whether there is a model at all; then the spans are laid out, each frame gets its display and
 * source time, and annotations are added unless the window is a plain rolling one. Loading goes
 * through the shared cache under its mutex, which is released while files are read, so the cache
 * is looked at again before the result is stored.
 */
#include "runtime/protocol_dispatch/observation_replay/segment_replay.h"

#include <algorithm>
#include <limits>

#include "observation-core/stream_artifact/replay_streams.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_access.h"
#include "runtime/protocol_dispatch/observation_replay/buckets/quality_flags.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

using u128 = unsigned __int128;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::unexpected<ProtocolFailure> layout_failure(std::string_view message) {
    return std::unexpected(new_protocol_failure(FailureCode::replay_plorimeth_projection_failed, message));
}

std::unexpected<ProtocolFailure> clock_overflow() {
    return std::unexpected(
        new_protocol_failure(FailureCode::replay_clock_overflow, "Replay clock exceeds timestamp range"));
}

// On overflow `out` holds the wrapped sum, so a caller has to give up or overwrite it when this
// answers false.
bool checked_add(std::uint64_t a, std::uint64_t b, std::uint64_t& out) { return !__builtin_add_overflow(a, b, &out); }

// The leading flag keeps a missing clock apart from one that starts at 0. The clock's end is left
// out, so clocks with the same start share an entry, while a new content revision leads to a new
// key.
std::string segment_key_text(const RuntimeStreamArtifactManifest& artifact, const SegmentReplayClock& clock) {
    observation_replay_cache::KeyBuilder key;
    key.number(clock ? 1 : 0).number(clock ? clock->first : 0);
    key.text(artifact.artifact_id).text(artifact_content_revision(artifact));
    return key.finish();
}

}  // namespace

std::optional<std::uint64_t> sample_periods_us(std::uint64_t k, std::uint64_t rate_numerator,
                                               std::uint64_t rate_denominator, bool round_up) {
    if (rate_numerator == 0) return std::nullopt;
    // k and den are below 2^64 and 1e6 below 2^20, so the product fits 128 bits
    // only when den x 1e6 is taken first; k x (den x 1e6) below 2^128 is checked.
    const u128 scaled_den = u128{rate_denominator} * 1'000'000u;
    // Dividing the largest 128-bit value by k tests the product without forming it; k is checked
    // first because it is the divisor.
    if (k != 0 && scaled_den > (~u128{0}) / k) return std::nullopt;
    const u128 product = u128{k} * scaled_den;
    u128 result = product / rate_numerator;
    // One period at a rate of 3/1 is 333333 us rounded down and 333334 rounded up. The increment
    // cannot overflow, since a remainder needs a numerator of at least 2.
    if (round_up && product % rate_numerator != 0) ++result;
    if (result > kMax) return std::nullopt;
    return static_cast<std::uint64_t>(result);
}

// Segments and spans are paired by position, so both lists must be in the same order; extra
// entries of the longer one are ignored. Each segment yields its start, then its trigger if found,
// then its stop.
std::expected<std::vector<ProtocolPlorimethViewBucketAnnotation>, std::string> build_segment_annotations(
    const std::vector<RuntimeSampleStreamRecordingSegmentIndexEntry>& segments,
    const std::vector<RuntimeSampleStreamRecordingEventIndexEntry>& recording_events,
    const std::vector<SegmentSpan>& spans, std::uint64_t rate_numerator, std::uint64_t rate_denominator) {
    using Kind = ProtocolPlorimethViewBucketAnnotationKind;
    std::vector<ProtocolPlorimethViewBucketAnnotation> out;
    const std::size_t count = std::min(segments.size(), spans.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& segment = segments[i];
        const auto& span = spans[i];
        std::optional<std::uint64_t> window_us;
        // The width is worked out once and carried by every annotation of this segment; without a
        // window it stays empty. It is rounded up like the segment lengths.
        if (segment.window_samples) {
            window_us = sample_periods_us(*segment.window_samples, rate_numerator, rate_denominator, true);
            if (!window_us) return std::unexpected(std::string("segment-aware annotation window width overflowed"));
        }
        auto annotation = [&](Kind kind, std::uint64_t time_us) {
            return ProtocolPlorimethViewBucketAnnotation{
                kind, time_us, segment.source_time_us, window_us, segment.segment_id, std::nullopt};
        };
        out.push_back(annotation(Kind::segment_start, span.display_start_us));
        if (segment.cause_event_id) {
            auto event = std::find_if(recording_events.begin(), recording_events.end(),
                                      [&](const auto& e) { return e.event_id == *segment.cause_event_id; });
            // A cause event that is not in the event index gives no marker and no failure.
            if (event != recording_events.end()) {
                std::uint64_t time = span.display_start_us;
                // The event keeps its distance from the segment's absolute start. With display
                // 1000 to 1500 and absolute start 50000, an event at 50200 lands on 1200, one at
                // 49000 on 1000, and one at 60000 is cut back to 1500.
                if (event->event_time_us >= span.absolute_start_us) {
                    const std::uint64_t offset = event->event_time_us - span.absolute_start_us;
                    // The largest value stands in for an overflowed sum, and the std::min below
                    // brings it back to the segment's end.
                    if (!checked_add(time, offset, time)) time = kMax;
                }
                auto trigger = annotation(Kind::trigger_marker, std::min(time, span.display_end_us));
                trigger.event_id = *segment.cause_event_id;
                out.push_back(std::move(trigger));
            }
        }
        // A segment without a recorded end gets no stop marker, although its span has a computed
        // end.
        if (segment.absolute_end_time_us) out.push_back(annotation(Kind::segment_stop, span.display_end_us));
    }
    return out;
}

// The cursor is the display time at which the next segment starts. At 1000 samples per second, a
// first segment of 100 frames with a window of 80 samples spans 0 to 100000; the gap is 80000 / 8
// = 10000, so the second starts at 110000.
std::expected<std::vector<SegmentSpan>, ProtocolFailure> lay_out_segment_spans(
    const RuntimeSampleStreamPackedFrameIndex& index, std::uint64_t rate_numerator, std::uint64_t rate_denominator) {
    std::vector<SegmentSpan> spans;
    std::uint64_t cursor = 0;
    for (std::size_t s = 0; s < index.segments.size(); ++s) {
        const auto& segment = index.segments[s];
        std::uint64_t frame_total = 0;
        for (const auto& range : segment.lane_range_refs)
            if (!checked_add(frame_total, range.frame_count, frame_total))
                return layout_failure("segment-aware segment frame count overflowed");
        // Rounding the whole length up, while frame offsets are rounded down, keeps every frame of
        // the segment from being placed past its end.
        auto duration = sample_periods_us(frame_total, rate_numerator, rate_denominator, true);
        if (!duration) return layout_failure("segment-aware display time overflowed");
        SegmentSpan span{segment.segment_id, segment.source_time_us, cursor, 0, segment.absolute_start_time_us, 0};
        if (!checked_add(cursor, *duration, span.display_end_us))
            return layout_failure("segment-aware display time overflowed");
        std::uint64_t computed_end = 0;
        if (!checked_add(segment.absolute_start_time_us, *duration, computed_end))
            return layout_failure("segment-aware source time overflowed");
        // A recorded end wins over the computed one, so the absolute length may differ from the
        // display length. The computed sum must fit 64 bits in either case.
        span.absolute_end_us = segment.absolute_end_time_us.value_or(computed_end);
        cursor = span.display_end_us;
        // The gap only separates neighbours: nothing is added after the last segment, nor after
        // one without a window.
        if (s + 1 < index.segments.size() && segment.window_samples) {
            auto window = sample_periods_us(*segment.window_samples, rate_numerator, rate_denominator, true);
            if (!window || !checked_add(cursor, *window / 8, cursor))
                return layout_failure("segment-aware display gap time overflowed");
        }
        spans.push_back(std::move(span));
    }
    return spans;
}

std::expected<SegmentAwareSampleReplay, ProtocolFailure> build_segment_aware_sample_replay(
    const RuntimeSampleStreamPackedFrameIndex& index, sample_stream::SampleStreamRecording frames) {
    SegmentAwareSampleReplay model;
    // Copied here because `frames` is moved into the model only at the end.
    model.descriptor = frames.descriptor;
    const std::uint64_t n = model.descriptor.rate_numerator;
    const std::uint64_t d = model.descriptor.rate_denominator;
    auto spans = lay_out_segment_spans(index, n, d);
    if (!spans) return std::unexpected(std::move(spans.error()));
    model.segments = std::move(*spans);
    for (std::size_t s = 0; s < index.segments.size(); ++s) {
        const auto& segment = index.segments[s];
        const std::uint64_t cursor = model.segments[s].display_start_us;
        // The index reader has already held every lane range to the frame
        // count that the body chunks back; the list still grows by pushes
        // rather than by a reservation taken from the file.
        std::uint64_t placed = 0;
        // The lane ranges of a segment play one after another, wherever their frames are stored;
        // `placed` counts the frames of the ranges already done. After a range of 4 frames, the
        // next range starts at position 4.
        for (const auto& range : segment.lane_range_refs) {
            for (std::uint64_t i = 0; i < range.frame_count; ++i) {
                SegmentFrameReference reference;
                if (!checked_add(range.first_frame, i, reference.frame_index))
                    return layout_failure("segment-aware sample frame reference overflowed");
                std::uint64_t position = 0;
                if (!checked_add(placed, i, position)) return layout_failure("segment-aware sample time overflowed");
                // Each offset is computed from the position, not by adding up rounded periods, so
                // the error never grows: at a rate of 3/1, positions 1, 2 and 3 give 333333,
                // 666666 and 1000000.
                auto offset = sample_periods_us(position, n, d, false);
                if (!offset || !checked_add(segment.absolute_start_time_us, *offset, reference.source_time_us))
                    return layout_failure("segment-aware sample time overflowed");
                if (!checked_add(cursor, *offset, reference.display_time_us))
                    return layout_failure("segment-aware display sample time overflowed");
                model.frame_references.push_back(reference);
            }
            if (!checked_add(placed, range.frame_count, placed))
                return layout_failure("segment-aware segment frame count overflowed");
        }
    }
    // The one window that gives the replay its clock is laid out on it.
    model.plain_rolling_window = stream_artifact::gives_replay_clock(index);
    if (!model.plain_rolling_window) {
        auto annotations = build_segment_annotations(index.segments, index.recording_events, model.segments, n, d);
        if (!annotations) return layout_failure(annotations.error());
        model.annotations = std::move(*annotations);
    }
    model.frames = std::move(frames);
    return model;
}

namespace {

// The model by value, so that the clock alignment can adjust it in place
// instead of copying every frame of a freshly read recording.
std::expected<std::optional<SegmentAwareSampleReplay>, ProtocolFailure> read_segment_aware_model(
    std::string_view artifact_id, const std::filesystem::path& folder, stream_artifact::FrameChecks checks) {
    auto index = stream_artifact::read_sample_stream_packed_frame_index(artifact_id, folder);
    if (!index) return std::unexpected(stream_artifact_error_failure(index.error()));
    // An empty optional means a recording without segments, not a failure; it is answered before
    // the descriptor and the frames are read.
    if (!stream_artifact::is_segmented(*index)) return std::nullopt;
    auto descriptor = read_observation_replay_saved_descriptor(folder);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    auto frames = stream_artifact::decode_sample_stream_packed_frames(artifact_id, folder, *descriptor, *index, checks);
    if (!frames) return std::unexpected(stream_artifact_error_failure(frames.error()));
    auto model = build_segment_aware_sample_replay(*index, std::move(*frames));
    if (!model) return std::unexpected(std::move(model.error()));
    // Moved only now, because the decode above still needs it.
    model->descriptor = std::move(*descriptor);
    return std::move(*model);
}

}  // namespace

std::expected<SharedSegmentAwareReplay, ProtocolFailure> open_segment_aware_sample_replay(
    std::string_view artifact_id, const std::filesystem::path& folder) {
    // No replay clock is applied here, so even a plain rolling window keeps its display axis
    // starting at 0.
    auto model = read_segment_aware_model(artifact_id, folder, stream_artifact::FrameChecks::every_frame);
    if (!model) return std::unexpected(std::move(model.error()));
    if (!*model) return nullptr;
    return std::make_shared<const SegmentAwareSampleReplay>(std::move(**model));
}

std::expected<SegmentAwareSampleReplay, ProtocolFailure> align_segment_aware_replay_clock(
    SegmentAwareSampleReplay model, std::uint64_t clock_start_us) {
    if (!model.plain_rolling_window) return model;
    // A clock that starts after the first segment would make the subtraction below wrap.
    if (model.segments.empty() || model.segments.front().absolute_start_us < clock_start_us) return clock_overflow();
    // With the first segment at absolute time 5000 and the clock starting at 2000, every display
    // time moves up by 3000. Absolute and source times stay, and there are no annotations to move,
    // since a plain rolling window is built without them.
    const std::uint64_t delta = model.segments.front().absolute_start_us - clock_start_us;
    for (auto& span : model.segments)
        if (!checked_add(span.display_start_us, delta, span.display_start_us) ||
            !checked_add(span.display_end_us, delta, span.display_end_us))
            return clock_overflow();
    for (auto& reference : model.frame_references)
        if (!checked_add(reference.display_time_us, delta, reference.display_time_us)) return clock_overflow();
    return model;
}

std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_segment_aware_sample_replay(
    observation_replay_cache::ObservationReplayCache& cache, const RuntimeStreamArtifactManifest& artifact,
    const std::filesystem::path& folder, const SegmentReplayClock& replay_clock) {
    const std::string key = segment_key_text(artifact, replay_clock);
    std::uint64_t drops = 0;
    {
        std::lock_guard lock(cache.mutex);
        // A model whose frames lost a file's bytes is read again, and
        // nothing else worked out from the recording's files is answered
        // again either (see the sample-data section).
        if (const auto* found = cache.segment_aware_replays.find(key);
            found && found->model && found->model->frames.frame_bytes.lost_file())
            cache.drop_for_changed_files();
        // Looked up afresh, because the drop above may have removed the entry. A hit may hold a
        // null model, which spares a recording without segments from being read again.
        if (const auto* found = cache.segment_aware_replays.find(key)) {
            ++cache.segment_aware_replays.counters.hits;
            return found->model;
        }
        // Noted under the same lock as the miss, so that any drop during the unlocked read below
        // shows up as a changed count.
        drops = cache.drops;
    }
    const auto checks = observation_replay_cache::storage_files_watched(cache)
                            ? stream_artifact::FrameChecks::as_read
                            : stream_artifact::FrameChecks::every_frame;
    auto opened = read_segment_aware_model(artifact.artifact_id, folder, checks);
    if (!opened) return std::unexpected(std::move(opened.error()));
    SharedSegmentAwareReplay model;
    if (*opened) {
        // Other models ignore the clock, though it is still part of their key.
        if (replay_clock && (*opened)->plain_rolling_window) {
            auto aligned = align_segment_aware_replay_clock(std::move(**opened), replay_clock->first);
            if (!aligned) return std::unexpected(std::move(aligned.error()));
            model = std::make_shared<const SegmentAwareSampleReplay>(std::move(*aligned));
        } else {
            model = std::make_shared<const SegmentAwareSampleReplay>(std::move(**opened));
        }
    }
    std::lock_guard lock(cache.mutex);
    auto& section = cache.segment_aware_replays;
    // Another caller may have stored this key during the read; its model is returned so that both
    // share one, and the one just read is let go.
    if (const auto* found = section.find(key)) {
        ++section.counters.hits;
        return found->model;
    }
    // Read before a drop: it answers this read, and is not kept.
    if (cache.drops != drops) return model;
    if (model) ++section.counters.misses;
    // Only one entry per artifact is kept: storing a new revision or another clock start removes
    // the former one. Callers that still hold the old model keep it alive through their shared
    // pointer.
    section.erase_if([&](const observation_replay_cache::SegmentAwareEntry& entry) {
        return entry.artifact_id == artifact.artifact_id;
    });
    section.insert(key, {artifact.artifact_id, model});
    return model;
}

// The answered pointers lead into the model's descriptor, so the model has to outlive them. A
// selection keeps its own order, and an id named twice is answered twice.
std::expected<std::vector<SegmentAwareChannel>, ProtocolFailure> resolve_segment_aware_channels(
    const SegmentAwareSampleReplay& model, const std::vector<Identifier>& selected_channel_ids) {
    const auto& channels = model.descriptor.channels;
    std::vector<SegmentAwareChannel> out;
    if (selected_channel_ids.empty()) {
        for (std::size_t i = 0; i < channels.size(); ++i)
            if (channels[i].sample_waveform) out.push_back({i, &channels[i]});
        return out;
    }
    for (const auto& id : selected_channel_ids) {
        auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == id.text(); });
        if (it == channels.end())
            return std::unexpected(
                new_protocol_failure(FailureCode::replay_plorimeth_channel_unknown,
                                     "requested plorimeth channel is not declared by the sample stream"));
        if (it->sample_waveform) out.push_back({static_cast<std::size_t>(it - channels.begin()), &*it});
    }
    return out;
}

std::expected<double, ProtocolFailure> segment_aware_channel_value(const SegmentAwareSampleReplay& model,
                                                                   std::uint64_t frame_index, std::size_t channel) {
    const auto& frames = model.frames;
    // A channel needs both a slot in the frame and a descriptor, so the smaller count is the
    // bound.
    const std::size_t cells = std::min(frames.slots.size(), frames.descriptor.channels.size());
    if (frame_index >= frames.frame_count() || channel >= cells)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_plorimeth_channel_unknown,
                                 "requested plorimeth channel is not declared by the sample stream"));
    const auto raw = frames.sample(frame_index, channel);
    const auto& descriptor = frames.descriptor.channels[channel];
    if (descriptor.kind == sample_stream::SampleChannelKind::State) return raw.as_f64();
    // A raw 250 with scale 1/100 gives 2.5.
    return (static_cast<double>(descriptor.scale_num) * raw.as_f64()) / static_cast<double>(descriptor.scale_den);
}

// Taken from the spans, not from the frame times, so the extent includes the duration of the last
// frame. After clock alignment the start need not be 0.
std::optional<ProtocolPlorimethTimeExtent> segment_aware_time_extent(const SegmentAwareSampleReplay& model) {
    if (model.frame_references.empty() || model.segments.empty()) return std::nullopt;
    std::uint64_t start = kMax, end = 0;
    for (const auto& span : model.segments) {
        start = std::min(start, span.display_start_us);
        end = std::max(end, span.display_end_us);
    }
    return ProtocolPlorimethTimeExtent{start, end};
}

// The binary search relies on the ascending order of the references. For display times 0, 10, 20,
// a `t` of 10 gives 1, 11 gives 2, and 21 gives 3, the list's size, so check the result before
// using it as an index.
std::size_t segment_reference_lower_bound(const SegmentAwareSampleReplay& model, std::uint64_t t) {
    const auto& refs = model.frame_references;
    return static_cast<std::size_t>(
        std::lower_bound(refs.begin(), refs.end(), t,
                         [](const SegmentFrameReference& r, std::uint64_t v) { return r.display_time_us < v; }) -
        refs.begin());
}

}  // namespace observation_replay
