/*
 * Turns the mapped state channels of a recording into a behaviour timeline for one viewport. The
 * projection first resolves which lanes are wanted from the descriptor, then settles one bucket
 * count shared by those lanes, then scans the window's frames once per lane to fill its buckets,
 * and last sorts groups and lanes for display. The first failing step ends the work with its
 * error, whereas a viewport that resolves to no lane is a success without a timeline. The
 * conversion of lane mappings to running contexts stands apart and uses none of these steps.
 */
#include "observation-core/sample_stream/timeline.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "observation-core/sample_stream/plot_bucket_target.h"
#include "observation-core/sample_stream/spectrum.h"
#include "observation-core/sample_stream/wide_arithmetic.h"

namespace sample_stream {
namespace {

constexpr std::uint64_t kZeroSizeBucketTarget = 2048;

SampleStreamError invalid_view(std::string reason) {
    return SampleStreamError{SampleStreamError::InvalidViewProjection{std::move(reason)}};
}

// Sticks at the 32-bit maximum, so that a very long window cannot wrap a bucket's count back to 0.
std::uint32_t saturating_increment(std::uint32_t v) { return v == UINT32_MAX ? v : v + 1; }

// Keeps the wanted number of buckets next to the granted one, so that the caller can tell that a
// cap took effect.
struct BucketCount {
    std::uint32_t count;
    std::uint64_t target;
};

// The count is the target held between 1 and the cap: a target of 3000 under a cap of 2048 gives
// count 2048 and target 3000, and a target of 0 gives count 1. The cap must not be 0, since it is
// applied after the lower bound and would bring the count to 0; the projection rejects such a cap
// beforehand.
Result<BucketCount> timeline_bucket_count(const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_cap) {
    auto target = plot_bucket_target(viewport, kZeroSizeBucketTarget);
    if (!target) return std::unexpected(invalid_view(std::string(kDevicePixelRatioReason)));
    std::uint64_t count = std::min(std::max<std::uint64_t>(*target, 1), bucket_cap);
    // The cap is a 64-bit number, so the count needs its own limit before it is narrowed to 32
    // bits.
    count = std::min<std::uint64_t>(count, UINT32_MAX);
    return BucketCount{static_cast<std::uint32_t>(count), *target};
}

bool text_before(const std::string& a, const std::string& b) {
    // Byte order, a proper prefix first: std::string compares as unsigned char.
    return a < b;
}

}  // namespace

// Lists lanes in descriptor order, channel by channel. An empty selection means every lane.
Result<std::vector<ResolvedTimelineLane>> resolve_sample_state_timeline_lanes(
    const SampleStreamDescriptor& descriptor, const std::vector<Identifier>& selected_channel_ids) {
    std::set<std::string, std::less<>> selected;
    for (const auto& id : selected_channel_ids) selected.insert(id.text());
    // Channel ids count as known alongside lane ids, so selecting a plain channel is no error. The
    // filter below compares lane ids only, so a channel id picks no lane unless a lane bears the
    // same id, and a selection of such ids alone gives an empty list.
    std::set<std::string, std::less<>> known;
    for (const auto& c : descriptor.channels) {
        known.insert(c.id);
        if (c.behavior_timeline)
            for (const auto& l : c.behavior_timeline->lanes) known.insert(l.lane_id);
    }
    // The set is walked in byte order, so with several unknown ids the error names the smallest
    // one, not the first one requested.
    for (const auto& id : selected) {
        if (!known.contains(id)) return fail(SampleStreamError::UnknownViewChannel{id});
    }
    std::vector<ResolvedTimelineLane> lanes;
    for (std::size_t ci = 0; ci < descriptor.channels.size(); ++ci) {
        const auto& c = descriptor.channels[ci];
        if (!c.behavior_timeline) continue;
        const auto& m = *c.behavior_timeline;
        for (const auto& l : m.lanes) {
            if (!selected.empty() && !selected.contains(l.lane_id)) continue;
            // The channel's position is stored with the lane because the bucket scan reads samples
            // by index, not by channel id.
            lanes.push_back({c.id, m.group_id, m.group_name, m.group_order, ci, l.lane_id, l.name, l.order, l.value,
                             l.legend_key, l.color_hint, l.display_lane, l.details});
        }
    }
    return lanes;
}

// Needs s < e and n of at least 1, which the projection ensures. The bucket edges are laid out
// first and the frames are then walked once in step with them, so the cost is the number of frames
// plus the number of buckets.
Result<std::vector<ProtocolBehaviorTimelineOccupancyBucket>> sample_state_lane_occupancy_buckets(
    const SampleStreamRecording& recording, const ResolvedTimelineLane& lane, std::uint64_t s, std::uint64_t e,
    std::uint32_t n) {
    const std::uint64_t w = e - s;
    std::vector<ProtocolBehaviorTimelineOccupancyBucket> buckets(n);
    // Bucket j covers [s + floor(j w / n), s + floor((j + 1) w / n)); the
    // products are exact in 128 bits.
    auto bound = [&](std::uint64_t j) { return s + static_cast<std::uint64_t>((u128{j} * w) / n); };
    // With s = 100, e = 110 and n = 4 the edges are 100, 102, 105, 107 and 110: neighbours share
    // an edge, so there is no gap or overlap. When n exceeds the window's width some buckets have
    // equal start and end; they hold no frame and stay sparse.
    for (std::uint32_t j = 0; j < n; ++j) {
        buckets[j].x_bucket_index = j;
        buckets[j].t_start_us = bound(j);
        buckets[j].t_end_us = bound(std::uint64_t{j} + 1);
        buckets[j].coverage = ProtocolPlorimethBucketCoverage::sparse;
    }
    auto range = sample_index_range_for_window(recording, s, e);
    if (!range) return fail(SampleStreamError::OffsetOverflow{});
    std::vector<QualityFlagOrder> flags(n);
    if (range->end > range->first) {
        if (lane.channel_index >= recording.slots.size())
            return fail(SampleStreamError::ChannelIndexOutOfRange{lane.channel_index, recording.slots.size()});
        // The clock counts from the absolute sample index while the range holds frame positions,
        // so the offset is added, and checked before the sum could wrap.
        if (range->first > std::numeric_limits<std::uint64_t>::max() - recording.first_sample_index)
            return fail(SampleStreamError::OffsetOverflow{});
        auto clock = SampleClock::start(rate_of(recording.descriptor), recording.first_sample_index + range->first);
        if (!clock) return fail(SampleStreamError::OffsetOverflow{});
        const ChannelSlot slot = recording.slots[lane.channel_index];
        // F32 samples are never compared with the lane's integer value. They still count towards
        // the total, so such a lane shows occupancy 0 rather than no data.
        const bool comparable = slot.type != SampleType::F32;
        std::uint32_t j = 0;
        // The clock advances in the loop header so that it keeps pace with k even when an excluded
        // frame takes the continue. Stepping past the last frame may overflow it without an error,
        // because the time is read only for frames inside the range.
        for (std::uint64_t k = range->first; k < range->end; ++k, clock->advance()) {
            const auto t = clock->time();
            if (!t) return fail(SampleStreamError::OffsetOverflow{});
            // The bucket whose span holds t: frames arrive in time order, so
            // the current bucket only moves forward.
            while (j + 1 < n && *t >= buckets[j].t_end_us) ++j;
            auto& b = buckets[j];
            const std::uint8_t service = recording.service(k);
            // Flags are gathered before the exclusion test, so a bucket also reports the flags of
            // frames that it does not count.
            flags[j].add_service(service);
            // An excluded frame marks its bucket missing only while nothing has been counted
            // there. Any counted frame, before or after it, leaves the bucket representative; a
            // bucket that no frame reached stays sparse.
            if (service & kServiceExcludedMask) {
                if (b.total_sample_count == 0) b.coverage = ProtocolPlorimethBucketCoverage::missing;
                continue;
            }
            b.total_sample_count = saturating_increment(b.total_sample_count);
            b.coverage = ProtocolPlorimethBucketCoverage::representative;
            if (comparable && recording.sample(k, lane.channel_index).as_i64() == lane.value)
                b.active_sample_count = saturating_increment(b.active_sample_count);
        }
    }
    for (std::uint32_t j = 0; j < n; ++j) {
        auto& b = buckets[j];
        // Occupancy is the active share of the counted frames, so 3 active out of 4 counted give
        // 0.75 however many were excluded. Without a counted frame the field keeps its initial
        // value, which avoids dividing by zero.
        b.quality_flags = flags[j].names();
        if (b.total_sample_count > 0)
            b.occupancy = static_cast<double>(b.active_sample_count) / static_cast<double>(b.total_sample_count);
    }
    return buckets;
}

SampleStateTimelineResult project_sample_state_timeline(const SampleStreamRecording& recording,
                                                        const ProtocolPlorimethViewViewport& viewport,
                                                        std::uint64_t bucket_cap) {
    const std::uint64_t s = viewport.visible_start_us;
    const std::uint64_t e = viewport.visible_end_us;
    if (!(s < e)) return std::unexpected(invalid_view("visible_start_us must be before visible_end_us"));
    if (bucket_cap == 0) return std::unexpected(invalid_view("bucket cap must be non-zero"));
    auto resolved = resolve_sample_state_timeline_lanes(recording.descriptor, viewport.selected_channel_ids);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    // This comes before the bucket count, so a viewport without lanes yields no timeline even if
    // its pixel ratio would be rejected.
    if (resolved->empty()) return std::optional<ProtocolBehaviorTimelineProjection>{};
    auto count = timeline_bucket_count(viewport, bucket_cap);
    if (!count) return std::unexpected(std::move(count.error()));

    ProtocolBehaviorTimelineProjection p;
    if (viewport.session_id) p.session_id = viewport.session_id->text();
    p.visible_start_us = s;
    p.visible_end_us = e;
    p.drawable_device_pixel_width = saturated_device_pixel_width(count->target);
    p.bucket_count = count->count;
    // Compares with the unclamped target, so raising a target of 0 to one bucket is not reported
    // as pressure.
    if (count->target > count->count) p.display_pressure.push_back("behavior_timeline_bucket_count_capped");

    // Lanes of different channels may share a group id. The first lane met then supplies the
    // group's name and order.
    for (const auto& lane : *resolved) {
        const bool seen =
            std::any_of(p.groups.begin(), p.groups.end(), [&](const auto& g) { return g.group_id == lane.group_id; });
        if (!seen)
            p.groups.push_back(
                {lane.group_id, lane.group_name, lane.group_order, ProtocolBehaviorTimelineGroupStacking::lane_rows});
    }
    // Must precede the lane sort, which ranks lanes by the position of their group in this list.
    std::stable_sort(p.groups.begin(), p.groups.end(), [](const auto& a, const auto& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.name != b.name) return text_before(a.name, b.name);
        return text_before(a.group_id, b.group_id);
    });

    for (const auto& lane : *resolved) {
        auto buckets = sample_state_lane_occupancy_buckets(recording, lane, s, e, count->count);
        if (!buckets) return std::unexpected(std::move(buckets.error()));
        ProtocolBehaviorTimelineLane out;
        out.legend_key = lane.legend_key;
        out.lane_id = lane.lane_id;
        out.group_id = lane.group_id;
        out.name = lane.name;
        out.order = lane.order;
        out.category = ProtocolBehaviorTimelineLaneCategory::categorical;
        out.source_kind = ProtocolBehaviorTimelineLaneSourceKind::sampled_state;
        out.color_hint = lane.color_hint;
        out.display_lane = lane.display_lane;
        out.source_channel_id = lane.channel_id;
        out.source_value = lane.value;
        out.details = lane.details;
        out.buckets = std::move(*buckets);
        p.lanes.push_back(std::move(out));
    }
    // Each lane's group was added above, so the search always finds one.
    auto group_position = [&](const std::string& id) {
        return std::find_if(p.groups.begin(), p.groups.end(), [&](const auto& g) { return g.group_id == id; }) -
               p.groups.begin();
    };
    std::stable_sort(p.lanes.begin(), p.lanes.end(), [&](const auto& a, const auto& b) {
        const auto ga = group_position(a.group_id);
        const auto gb = group_position(b.group_id);
        if (ga != gb) return ga < gb;
        if (a.order != b.order) return a.order < b.order;
        if (a.name != b.name) return text_before(a.name, b.name);
        return text_before(a.lane_id, b.lane_id);
    });
    return std::optional(std::move(p));
}

SampleStateTimelineResult project_sample_state_timeline_for_replay(const SampleStreamRecording& recording,
                                                                   const ProtocolPlorimethViewViewport& viewport) {
    return project_sample_state_timeline(recording, viewport, kReplayTimelineBucketCap);
}

// All or nothing: the first lane without a display lane fails the whole call and the contexts
// built so far are dropped. On success the output matches the input one to one, in the same order.
std::expected<std::vector<ProtocolBehaviorTimelineRunningContext>, RunningContextLaneError>
running_contexts_from_lane_mappings(const std::vector<ProtocolBehaviorTimelineLaneMapping>& lanes) {
    std::vector<ProtocolBehaviorTimelineRunningContext> out;
    out.reserve(lanes.size());
    for (const auto& l : lanes) {
        if (!l.display_lane)
            return std::unexpected(RunningContextLaneError{"behavior timeline running_context lane '" +
                                                           l.lane_id.text() + "' must declare display_lane"});
        out.push_back({l.lane_id.text(), l.name, *l.display_lane, l.color_hint, l.details});
    }
    return out;
}

}  // namespace sample_stream
