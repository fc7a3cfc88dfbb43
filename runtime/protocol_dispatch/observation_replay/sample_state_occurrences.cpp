#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"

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

}  // namespace

std::vector<ProtocolBehaviorTimelineStateOccurrences> summarise_sample_state_channels(
    const sample_stream::SampleStreamRecording& recording, std::uint64_t end_us, std::uint64_t limit) {
    std::vector<ProtocolBehaviorTimelineStateOccurrences> out;
    std::vector<Tracker> trackers;
    const auto& channels = recording.descriptor.channels;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (!channels[c].behavior_timeline) continue;
        const auto& mapping = *channels[c].behavior_timeline;
        Tracker tracker{c, {}, std::nullopt};
        for (const auto& lane : mapping.lanes) {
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
    if (trackers.empty()) return out;

    const std::uint64_t frames = recording.frame_count();
    std::uint64_t observed = 0;
    auto time_of = [&](std::uint64_t k) { return sample_stream::sample_index_to_timestamp_us(recording, k).value_or(UINT64_MAX); };
    std::uint64_t t = frames ? time_of(0) : 0;
    for (std::uint64_t k = 0; k < frames; ++k) {
        const std::uint64_t next = k + 1 < frames ? time_of(k + 1) : end_us;
        const std::uint8_t service = recording.service(k);
        if (service & sample_stream::kServiceExcludedMask) {
            // An invalid frame or a gap breaks every state run and counts nowhere.
            for (auto& tracker : trackers) tracker.last.reset();
            t = next;
            continue;
        }
        const std::uint64_t duration = next > t ? next - t : 0;
        observed += duration;
        for (auto& tracker : trackers) {
            const auto raw = recording.sample(k, tracker.channel);
            if (raw.type == sample_stream::SampleType::F32) continue;
            const std::int64_t v = raw.as_i64();
            auto lane = tracker.lane_of_value.find(v);
            if (lane != tracker.lane_of_value.end()) *out[lane->second].active_duration_us += duration;
            if (!tracker.last || *tracker.last != v) {
                if (lane != tracker.lane_of_value.end()) {
                    auto& record = out[lane->second];
                    ++record.total_count;
                    if (record.timestamps_us.size() < limit)
                        record.timestamps_us.push_back(t);
                    else
                        record.truncated = true;
                }
            }
            tracker.last = v;
        }
        t = next;
    }
    for (auto& record : out) record.observed_duration_us = observed;
    return out;
}

}  // namespace observation_replay
