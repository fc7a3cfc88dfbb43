/*
 * Sums up, per lane of every channel with a behavior timeline, how long its value was held and
 * when it began. Both entry points build a StateWalk from the descriptor, feed it frames with a
 * start time and a duration, and take the records from finish(). One derives the times from frame
 * indexes, the other from the display times of frame references. The walk remembers each channel's
 * last value between frames, so frames must arrive in time order.
 */
#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "observation-core/sample_stream/timing.h"

namespace observation_replay {

namespace {

struct Tracker {
    std::size_t channel = 0;
    std::unordered_map<std::int64_t, std::size_t> lane_of_value;  // later lanes win
    std::optional<std::int64_t> last;
};

// One record per lane of every mapped channel, and a tracker per channel.
struct StateWalk {
    std::vector<ProtocolBehaviorTimelineStateOccurrences> out;
    std::vector<Tracker> trackers;
    std::uint64_t observed = 0;
    std::uint64_t limit = 0;

    StateWalk(const sample_stream::SampleStreamDescriptor& descriptor, std::uint64_t limit) : limit(limit) {
        const auto& channels = descriptor.channels;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            if (!channels[c].behavior_timeline) continue;
            const auto& mapping = *channels[c].behavior_timeline;
            Tracker tracker{c, {}, std::nullopt};
            for (const auto& lane : mapping.lanes) {
                // The index is taken before the push below, so it names this lane's own record.
                // When two lanes share a value, the earlier one keeps its record but gathers
                // nothing.
                tracker.lane_of_value[lane.value] = out.size();
                ProtocolBehaviorTimelineStateOccurrences record;
                record.active_duration_us = 0;
                record.observed_duration_us = 0;
                record.legend_key = lane.legend_key;
                record.lane_id = lane.lane_id;
                record.group_id = mapping.group_id;
                record.group_name = mapping.group_name;
                record.group_order = mapping.group_order;
                record.order = lane.order;
                record.name = lane.name;
                record.color_hint = lane.color_hint;
                record.details = lane.details;
                out.push_back(std::move(record));
            }
            trackers.push_back(std::move(tracker));
        }
    }

    // An invalid frame or a gap breaks every state run and counts nowhere;
    // so does the start of another display segment.
    void clear() {
        // Counts and durations gathered so far stay; the next valid frame starts a new occurrence
        // even if its value is unchanged.
        for (auto& tracker : trackers) tracker.last.reset();
    }

    // Active time grows with every frame, the count only where the value changes. Four 10 us
    // frames with values 1, 1, 2, 1 give the lane of 1 an active time of 30 and two occurrences.
    void valid_frame(const sample_stream::SampleStreamRecording& frames, std::uint64_t k, std::uint64_t time,
                     std::uint64_t duration) {
        observed += duration;
        for (auto& tracker : trackers) {
            const auto raw = frames.sample(k, tracker.channel);
            // The frame still counts as observed, and the channel's last value stays as it was.
            if (raw.type == sample_stream::SampleType::F32) continue;
            const std::int64_t v = raw.as_i64();
            auto lane = tracker.lane_of_value.find(v);
            if (lane != tracker.lane_of_value.end()) *out[lane->second].active_duration_us += duration;
            if ((!tracker.last || *tracker.last != v) && lane != tracker.lane_of_value.end()) {
                auto& record = out[lane->second];
                ++record.total_count;
                // The limit holds for each lane record by itself; total_count keeps rising past
                // it.
                if (record.timestamps_us.size() < limit)
                    record.timestamps_us.push_back(time);
                else
                    record.truncated = true;
            }
            // Kept even for a value without a lane, so that it parts two runs: 1, 7, 1 with only 1
            // mapped counts two occurrences.
            tracker.last = v;
        }
    }

    std::vector<ProtocolBehaviorTimelineStateOccurrences> finish() {
        for (auto& record : out) record.observed_duration_us = observed;
        return std::move(out);
    }
};

}  // namespace

std::vector<ProtocolBehaviorTimelineStateOccurrences> summarise_sample_state_channels(
    const sample_stream::SampleStreamRecording& recording, std::uint64_t end_us, std::uint64_t limit) {
    StateWalk walk(recording.descriptor, limit);
    if (walk.trackers.empty()) return walk.finish();
    const std::uint64_t frames = recording.frame_count();
    auto time_of = [&](std::uint64_t k) {
        return sample_stream::sample_index_to_timestamp_us(recording, k).value_or(UINT64_MAX);
    };
    std::uint64_t t = frames ? time_of(0) : 0;
    for (std::uint64_t k = 0; k < frames; ++k) {
        // A frame lasts until the next one starts, the last until `end_us`; a next time that is
        // not later gives 0 instead of wrapping.
        const std::uint64_t next = k + 1 < frames ? time_of(k + 1) : end_us;
        if (recording.service(k) & sample_stream::kServiceExcludedMask)
            walk.clear();
        else
            walk.valid_frame(recording, k, t, next > t ? next - t : 0);
        t = next;
    }
    return walk.finish();
}

std::vector<ProtocolBehaviorTimelineStateOccurrences> summarise_cached_sample_state_channels(
    const SegmentAwareSampleReplay& model, std::uint64_t limit) {
    StateWalk walk(model.descriptor, limit);
    if (walk.trackers.empty()) return walk.finish();
    const auto& refs = model.frame_references;
    const auto& segments = model.segments;
    const std::uint64_t frame_count = model.frames.frame_count();
    std::optional<std::size_t> previous_segment;
    for (std::size_t r = 0; r < refs.size(); ++r) {
        const auto& ref = refs[r];
        // The frame's segment: the first whose display end lies after it.
        const auto it = std::upper_bound(segments.begin(), segments.end(), ref.display_time_us,
                                         [](std::uint64_t t, const SegmentSpan& s) { return t < s.display_end_us; });
        // A frame exactly on a segment's end belongs to the next segment: with ends 100 and 225,
        // time 100 gives index 1 and time 225 gives none.
        const std::optional<std::size_t> segment =
            it == segments.end() ? std::nullopt : std::optional<std::size_t>(it - segments.begin());
        if (segment != previous_segment) walk.clear();
        previous_segment = segment;
        if (ref.frame_index >= frame_count ||
            (model.frames.service(ref.frame_index) & sample_stream::kServiceExcludedMask)) {
            walk.clear();
            continue;
        }
        // The segment's end caps the duration, so the gap is left out: a frame at 90 in a segment
        // ending at 100 counts 10, even if the next frame is at 125. Outside the segments a frame
        // counts 0.
        std::uint64_t end = segment ? segments[*segment].display_end_us : ref.display_time_us;
        if (r + 1 < refs.size()) end = std::min(end, refs[r + 1].display_time_us);
        walk.valid_frame(model.frames, ref.frame_index, ref.display_time_us,
                         end > ref.display_time_us ? end - ref.display_time_us : 0);
    }
    return walk.finish();
}

}  // namespace observation_replay
