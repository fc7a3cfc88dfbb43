/*
 * Merges several timeline projections into one by taking the first non-empty one as the base and
 * folding the others into it. Viewport and grid must agree, groups with the same id must match,
 * and lane ids must be unique across projections; a breach ends the merge with a failure text.
 * Groups and lanes are put in their final order after the last projection is in, and shared legend
 * keys are checked on that result.
 */
#include "observation-core/event_stream/timeline_merge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "observation-core/event_stream/timeline_mapping_validation.h"
#include "observation-core/event_stream/timeline_query.h"

TimelineMergeResult merge_behavior_timeline_projections(std::vector<ProtocolBehaviorTimelineProjection> input) {
    std::vector<ProtocolBehaviorTimelineProjection> kept;
    // A projection with neither lanes nor a running context is dropped whole, so its groups,
    // display pressure and viewport take no part in the merge or its checks.
    for (auto& p : input)
        if (!p.lanes.empty() || p.running_context) kept.push_back(std::move(p));
    if (kept.empty()) return std::monostate{};

    ProtocolBehaviorTimelineProjection base = std::move(kept.front());
    // Groups in first-seen order; a later group of the base with the same id
    // replaces the earlier one.
    std::vector<ProtocolBehaviorTimelineGroup> groups;
    std::unordered_map<std::string, std::size_t> group_index;
    for (auto& g : base.groups) {
        if (auto it = group_index.find(g.group_id); it != group_index.end())
            groups[it->second] = g;
        else {
            group_index.emplace(g.group_id, groups.size());
            groups.push_back(g);
        }
    }
    std::unordered_set<std::string> lane_ids;
    for (const auto& l : base.lanes) lane_ids.insert(l.lane_id);

    for (std::size_t i = 1; i < kept.size(); ++i) {
        auto& p = kept[i];
        // Lane buckets are laid out over this range and grid, so lanes can share a timeline if all
        // of these agree. The pixel width may differ; the larger one is kept below, so 800 and
        // 1200 give 1200.
        if (p.session_id != base.session_id || p.visible_start_us != base.visible_start_us ||
            p.visible_end_us != base.visible_end_us || p.bucket_count != base.bucket_count ||
            p.tile_grid != base.tile_grid)
            return TimelineMergeFailure{"behavior timeline projections use inconsistent viewport/grid metadata"};
        base.drawable_device_pixel_width = std::max(base.drawable_device_pixel_width, p.drawable_device_pixel_width);
        base.display_pressure.insert(base.display_pressure.end(), p.display_pressure.begin(), p.display_pressure.end());
        if (p.running_context) {
            if (base.running_context)
                return TimelineMergeFailure{"behavior timeline projections declare more than one running_context"};
            base.running_context = std::move(p.running_context);
        }
        for (auto& g : p.groups) {
            // A known group must repeat its name and order; the entry already held then stands and
            // the new one is discarded.
            if (auto it = group_index.find(g.group_id); it != group_index.end()) {
                const auto& known = groups[it->second];
                if (known.name != g.name || known.order != g.order)
                    return TimelineMergeFailure{"behavior timeline group '" + g.group_id +
                                                "' has inconsistent metadata"};
                continue;
            }
            // The index is recorded before the push, while size() is still the position the group
            // is about to take.
            group_index.emplace(g.group_id, groups.size());
            groups.push_back(std::move(g));
        }
        for (auto& l : p.lanes) {
            if (!lane_ids.insert(l.lane_id).second)
                return TimelineMergeFailure{"behavior timeline lane '" + l.lane_id + "' is declared more than once"};
            base.lanes.push_back(std::move(l));
        }
    }

    base.groups = std::move(groups);
    // unique removes adjacent repeats, so the list must be sorted first.
    std::sort(base.display_pressure.begin(), base.display_pressure.end());
    base.display_pressure.erase(std::unique(base.display_pressure.begin(), base.display_pressure.end()),
                                base.display_pressure.end());
    order_timeline_groups_and_lanes(base.groups, base.lanes);
    // The table starts empty and is filled in the final lane order, so the first lane drawn with a
    // legend key sets the name and color that later lanes must match.
    SharedLegendTable legend;
    for (const auto& l : base.lanes)
        if (l.legend_key)
            if (auto failure = check_shared_legend(legend, *l.legend_key, l.name, l.color_hint))
                return TimelineMergeFailure{*failure};
    return base;
}
