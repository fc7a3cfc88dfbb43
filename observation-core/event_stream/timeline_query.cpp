/*
 * Answers a view's request for a timeline by replaying recorded events into time intervals per
 * lane and reducing those to buckets. The query first expands the mappings, then builds intervals
 * for each selected lane, cuts out the stretches where lost events leave the state unknown, and
 * projects, groups and orders the lanes. A snapshot, if given, supplies the states already open
 * before the first event. The running context is built separately, with its own intervals instead
 * of buckets. The replay relies on events being in time order.
 */
#include "observation-core/event_stream/timeline_query.h"

#include <algorithm>
#include <unordered_set>

#include "observation-core/sample_stream/plot_bucket_target.h"

using ese = EventStreamError;

namespace {

// The first argument brings its own trailing space, as in "begin ", so that an empty one leaves no
// double space in the message.
std::unexpected<EventStreamError> unknown_kind(std::string_view what, const std::string& id) {
    return event_stream_failure(ese::InvalidBehaviorTimelineMapping{"behavior timeline references unknown " +
                                                                    std::string(what) + "event kind '" + id + "'"});
}

// Keeps the list sorted and disjoint, provided that calls come in order of start. Adding 20 to 30
// after 10 to 20 extends the last range to 10 to 30, while 25 to 30 would start a new one. Empty
// ranges are dropped.
void add_range(std::vector<TimelineExclusionRange>& ranges, std::uint64_t s, std::uint64_t t) {
    if (s >= t) return;
    if (!ranges.empty() && ranges.back().end >= s)
        ranges.back().end = std::max(ranges.back().end, t);
    else
        ranges.push_back({s, t});
}

// Interval ends are exclusive, so the data end lies one past the last event: a last timestamp of
// 500 gives 501. The addition saturates so that the largest timestamp does not wrap to 0.
std::uint64_t default_data_end(std::span<const EventRecord> events, std::uint64_t fallback) {
    return events.empty() ? fallback : saturating_add(events.back().timestamp, 1);
}

}  // namespace

// Copies the lane's identity from its mapping and computes the buckets from the intervals. The
// mapping and lane pointers in the result are followed here, so the mapping list must still exist.
EventStreamResult<ProtocolBehaviorTimelineLane> build_behavior_timeline_lane(
    const BehaviorTimelineLaneResult& r, const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_count,
    const std::optional<ProtocolPlorimethTileGrid>& tile_grid) {
    // With a tile grid, the bucket width and first index come from the grid; without one, the
    // bucket computation gets just the viewport and the count.
    const std::optional<LaneBucketGrid> grid =
        tile_grid ? std::optional(LaneBucketGrid{tile_grid->resolution_bucket_us, tile_grid->first_bucket_index})
                  : std::nullopt;
    auto buckets = compute_lane_occupancy_buckets(viewport, bucket_count, grid, r.intervals);
    if (!buckets) return std::unexpected(buckets.error());
    ProtocolBehaviorTimelineLane lane;
    lane.legend_key = r.lane->legend_key;
    lane.lane_id = r.lane->lane_id;
    lane.group_id = r.mapping->group_id;
    lane.name = r.lane->name;
    lane.order = r.lane->order;
    lane.source_kind = r.source_kind;
    lane.color_hint = r.lane->color_hint;
    lane.display_lane = r.lane->display_lane;
    lane.source_key = r.lane->value;
    lane.details = r.lane->details;
    lane.buckets = std::move(*buckets);
    return lane;
}

// Output follows the order of the input, and the first lane that fails ends the whole projection.
EventStreamResult<std::vector<ProtocolBehaviorTimelineLane>> project_behavior_timeline_lanes(
    std::span<const BehaviorTimelineLaneResult> results, const ProtocolPlorimethViewViewport& viewport,
    std::uint64_t bucket_count, const std::optional<ProtocolPlorimethTileGrid>& tile_grid) {
    std::vector<ProtocolBehaviorTimelineLane> lanes;
    lanes.reserve(results.size());
    for (const auto& r : results) {
        auto lane = build_behavior_timeline_lane(r, viewport, bucket_count, tile_grid);
        if (!lane) return std::unexpected(std::move(lane.error()));
        lanes.push_back(std::move(*lane));
    }
    return lanes;
}

EventStreamError negative_nesting_depth_error() {
    return EventStreamError{
        ese::InvalidViewProjection{"behavior timeline running_context nesting_depth must be non-negative"}};
}

// Maps a key value to its position in m.lanes. emplace leaves an existing entry alone, so with
// lane values 5, 7, 5 the key 5 stays at position 0.
std::unordered_map<std::int64_t, std::size_t> lane_value_index(const ProtocolBehaviorTimelineEventMapping& m) {
    std::unordered_map<std::int64_t, std::size_t> out;
    for (std::size_t i = 0; i < m.lanes.size(); ++i) out.emplace(m.lanes[i].value, i);
    return out;
}

// Groups are sorted first because lanes are then sorted by the position of their group. Names and
// ids break ties, so the order does not depend on how the input was arranged unless these are
// equal too.
void order_timeline_groups_and_lanes(std::vector<ProtocolBehaviorTimelineGroup>& groups,
                                     std::vector<ProtocolBehaviorTimelineLane>& lanes) {
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.name != b.name) return a.name < b.name;
        return a.group_id < b.group_id;
    });
    // The views point into the group ids, so the index is built after the sort has finished moving
    // them, and groups must stay untouched while it is in use.
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < groups.size(); ++i) position.emplace(groups[i].group_id, i);
    auto group_of = [&](const std::string& id) {
        auto it = position.find(id);
        // A lane whose group is absent gets a position past the last group and so sorts to the
        // end.
        return it == position.end() ? groups.size() : it->second;
    };
    std::stable_sort(lanes.begin(), lanes.end(), [&](const auto& a, const auto& b) {
        const auto ga = group_of(a.group_id), gb = group_of(b.group_id);
        if (ga != gb) return ga < gb;
        if (a.order != b.order) return a.order < b.order;
        if (a.name != b.name) return a.name < b.name;
        return a.lane_id < b.lane_id;
    });
}

void sort_running_contexts(std::vector<ProtocolBehaviorTimelineRunningContext>& contexts) {
    std::stable_sort(contexts.begin(), contexts.end(), [](const auto& a, const auto& b) {
        if (a.display_lane != b.display_lane) return a.display_lane < b.display_lane;
        if (a.name != b.name) return a.name < b.name;
        return a.context_id < b.context_id;
    });
}

// Whatever makes plot_bucket_target fail is reported with the device pixel ratio reason.
EventStreamResult<std::uint64_t> event_stream_timeline_viewport_target(const ProtocolPlorimethViewViewport& v) {
    auto target = sample_stream::plot_bucket_target(v, 4096);
    if (!target) return invalid_view_projection(std::string(sample_stream::kDevicePixelRatioReason));
    return *target;
}

EventStreamResult<ProtocolBehaviorTimelineRunningContext> build_running_context_identity(
    const ProtocolBehaviorTimelineLaneMapping& lane) {
    if (!lane.display_lane)
        return event_stream_failure(ese::InvalidBehaviorTimelineMapping{
            "behavior timeline running_context lane '" + lane.lane_id.text() + "' must declare display_lane"});
    return ProtocolBehaviorTimelineRunningContext{lane.lane_id, lane.name, *lane.display_lane, lane.color_hint,
                                                  lane.details};
}

// Replays one mapping as a single current state: at most one key is active at a time, and an event
// with another key ends the interval of the previous one. The position must be the mapping's index
// as the snapshot counts it.
EventStreamResult<LaneIntervalsByKey> build_transition_lane_intervals(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events,
    const ProtocolBehaviorTimelineEventMapping& m, std::uint64_t position,
    const std::unordered_map<std::int64_t, std::size_t>& values, std::uint64_t data_end,
    const RuntimeEventBehaviorTimelineStateSnapshot* snapshot, const std::string& flag) {
    const auto& t = std::get<ProtocolBehaviorTimelineEventTransition>(m.source.value);
    const EventKindEntry* kind = d.kind_by_id(t.event_kind_id);
    if (kind == nullptr) return unknown_kind("", t.event_kind_id);
    struct State {
        std::int64_t key;
        std::uint64_t start;
    };
    std::optional<State> state;
    // The state from the snapshot keeps its original start, so an interval that began before the
    // first event here is not cut short.
    if (snapshot)
        for (const auto& s : snapshot->event_transition_states)
            if (s.mapping_index == position) {
                state = State{s.key, s.start_us};
                break;
            }
    LaneIntervalsByKey out;
    for (const auto& e : events) {
        if (e.event_kind_index != kind->index) continue;
        auto x = extract_payload_scalar(e.payload, t.key);
        if (!x) return std::unexpected(x.error());
        // A repeated key continues the interval. Key 3 at 100, again at 150, then key 4 at 200
        // gives one interval for key 3, from 100 to 200.
        if (state && state->key == *x) continue;
        // Keys without a lane are still tracked as the current state, because they end the
        // previous key's interval; their own intervals are not stored. Two changes at the same
        // timestamp leave no zero-length interval.
        if (state && state->start < e.timestamp && values.contains(state->key))
            out[state->key].push_back({{}, state->start, e.timestamp});
        // The inactive key means that no state is active, so it closes without opening anything.
        if (*x != t.inactive_key)
            state = State{*x, e.timestamp};
        else
            state.reset();
    }
    // A state still active at the end runs to data_end and carries the caller's flag, which sets
    // it apart from intervals closed by an event.
    if (state && values.contains(state->key) && state->start < data_end)
        out[state->key].push_back({{flag}, state->start, data_end});
    return out;
}

// Unlike a transition mapping, this one tracks each key separately, so intervals of different keys
// may overlap.
EventStreamResult<LaneIntervalsByKey> build_begin_end_lane_intervals(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events,
    const ProtocolBehaviorTimelineEventMapping& m, std::uint64_t position,
    const std::unordered_map<std::int64_t, std::size_t>& values, std::uint64_t data_end,
    const RuntimeEventBehaviorTimelineStateSnapshot* snapshot, const std::string& flag) {
    const auto& be = std::get<ProtocolBehaviorTimelineEventBeginEnd>(m.source.value);
    const EventKindEntry* begin = d.kind_by_id(be.begin_event_kind_id);
    if (begin == nullptr) return unknown_kind("begin ", be.begin_event_kind_id);
    const EventKindEntry* end = d.kind_by_id(be.end_event_kind_id);
    if (end == nullptr) return unknown_kind("end ", be.end_event_kind_id);
    // Open begins in the order they opened, so that intervals still open at
    // the end come out in a fixed order.
    std::unordered_map<std::int64_t, std::uint64_t> open;
    if (snapshot)
        for (const auto& s : snapshot->event_begin_end_states)
            if (s.mapping_index == position && values.contains(s.key)) open[s.key] = s.start_us;
    LaneIntervalsByKey out;
    for (const auto& e : events) {
        const bool is_begin = e.event_kind_index == begin->index;
        if (!is_begin && e.event_kind_index != end->index) continue;
        auto x = extract_payload_scalar(e.payload, be.key);
        if (!x) return std::unexpected(x.error());
        // The key is read before this test, so an unreadable payload fails the query even if its
        // key would have had no lane.
        if (m.lanes.empty() || !values.contains(*x)) continue;
        const std::uint64_t t = e.timestamp;
        if (is_begin) {
            // A second begin without an end closes the first interval as restarted. Begin at 100,
            // begin at 160 and end at 200 give 100 to 160 with that flag and 160 to 200 without
            // it.
            auto it = open.find(*x);
            if (it != open.end() && it->second < t) out[*x].push_back({{"restarted"}, it->second, t});
            // Written even if no interval was stored, so a begin at the same timestamp simply
            // replaces the open one. An end without an open begin is ignored by the branch below.
            open[*x] = t;
        } else if (auto it = open.find(*x); it != open.end()) {
            // The start is copied out first because erasing invalidates the iterator.
            const std::uint64_t u = it->second;
            open.erase(it);
            if (u < t) out[*x].push_back({{}, u, t});
        }
    }
    for (const auto& [key, u] : open)
        if (u < data_end) out[key].push_back({{flag}, u, data_end});
    return out;
}

// Finds jumps in the event sequence numbers and, for each lane, marks the time from the last event
// before a jump until an event tells the lane's state again. Intervals in those ranges rest on a
// state that may have changed unseen.
EventStreamResult<TimelineExclusionTable> build_behavior_timeline_exclusions(const ValidatedEventStreamDescriptor& d,
                                                                             std::span<const EventRecord> events,
                                                                             const EventMappingList& mappings) {
    std::vector<std::pair<std::size_t, std::uint64_t>> gaps;  // event position, gap time
    std::optional<std::uint64_t> previous;
    std::uint64_t previous_time = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        // Events without a sequence number neither reveal a gap nor reset the comparison between
        // the numbered events around them.
        if (!e.sequence) continue;
        // Sequences 4, 5, 8 record a gap at the event numbered 8 with the time of event 5.
        // Repeated or falling numbers are not gaps. The test against the maximum keeps the
        // addition from wrapping to 0, which would make a later non-zero number look like a jump.
        if (previous && *previous != UINT64_MAX && *e.sequence > *previous + 1) gaps.emplace_back(i, previous_time);
        previous = e.sequence;
        previous_time = e.timestamp;
    }
    TimelineExclusionTable table;
    // Without gaps the table stays empty and neither mappings nor payloads are looked at.
    if (gaps.empty()) return table;
    // A gap needs at least two events, so the fallback of 0 is not used here.
    const std::uint64_t data_end = default_data_end(events, 0);
    auto expanded = expand_unmapped_key_lanes(d, events, mappings, std::nullopt, {});
    if (!expanded) return std::unexpected(expanded.error());
    for (const auto& m : expanded->get()) {
        // Running-context mappings get no entry, and the query does not subtract exclusions from
        // their lanes either.
        if (m.running_context) continue;
        if (const auto* t = std::get_if<ProtocolBehaviorTimelineEventTransition>(&m.source.value)) {
            const EventKindEntry* kind = d.kind_by_id(t->event_kind_id);
            if (kind == nullptr) return unknown_kind("", t->event_kind_id);
            // Any event of the kind re-establishes every lane, so all lanes of
            // the mapping share one set of ranges.
            std::vector<TimelineExclusionRange> ranges;
            std::optional<std::uint64_t> open;
            std::size_t g = 0;
            for (std::size_t i = 0; i < events.size(); ++i) {
                // The gap is opened before the event at the same index is examined, since that
                // event may itself restore the state and close the range at its own timestamp.
                if (g < gaps.size() && gaps[g].first == i) {
                    // A range that is already open keeps its earlier start. Gap times 500 and 900
                    // followed by an event of the kind at 1000 give one range from 500 to 1000.
                    if (!open) open = gaps[g].second;
                    ++g;
                }
                if (open && events[i].event_kind_index == kind->index) {
                    add_range(ranges, *open, events[i].timestamp);
                    open.reset();
                }
            }
            // If no event of the kind follows, the state stays unknown up to the end of the data.
            if (open) add_range(ranges, *open, data_end);
            for (const auto& lane : m.lanes) table[lane.lane_id] = ranges;
        } else {
            const auto& be = std::get<ProtocolBehaviorTimelineEventBeginEnd>(m.source.value);
            const EventKindEntry* begin = d.kind_by_id(be.begin_event_kind_id);
            if (begin == nullptr) return unknown_kind("", be.begin_event_kind_id);
            const EventKindEntry* end = d.kind_by_id(be.end_event_kind_id);
            if (end == nullptr) return unknown_kind("", be.end_event_kind_id);
            const auto values = lane_value_index(m);
            // A begin or end event tells the state of its own key alone, so each lane has its own
            // open start and its own ranges, in the order of m.lanes.
            std::vector<std::optional<std::uint64_t>> open(m.lanes.size());
            std::vector<std::vector<TimelineExclusionRange>> ranges(m.lanes.size());
            // The count of open lanes lets the loop skip reading payloads while no lane is waiting
            // to be restored; it must change together with the entries of open.
            std::size_t open_count = 0, g = 0;
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (g < gaps.size() && gaps[g].first == i) {
                    // Lost events could have concerned any key, so a gap opens a range on every
                    // lane that has none open.
                    for (auto& o : open)
                        if (!o) {
                            o = gaps[g].second;
                            ++open_count;
                        }
                    ++g;
                }
                const auto& e = events[i];
                if (open_count == 0 || (e.event_kind_index != begin->index && e.event_kind_index != end->index))
                    continue;
                auto x = extract_payload_scalar(e.payload, be.key);
                if (!x) return std::unexpected(x.error());
                // Lanes sharing a value are re-established together.
                for (std::size_t l = 0; l < m.lanes.size(); ++l)
                    if (m.lanes[l].value == *x && open[l]) {
                        add_range(ranges[l], *open[l], e.timestamp);
                        open[l].reset();
                        --open_count;
                    }
                (void)values;
            }
            for (std::size_t l = 0; l < m.lanes.size(); ++l) {
                if (open[l]) add_range(ranges[l], *open[l], data_end);
                table[m.lanes[l].lane_id] = std::move(ranges[l]);
            }
        }
    }
    return table;
}

// Cuts the ranges out of each interval, and every remaining piece keeps the interval's quality
// flags. The ranges must be sorted and disjoint, as add_range leaves them. An interval 0 to 100
// with ranges 20 to 30 and 50 to 60 becomes 0 to 20, 30 to 50 and 60 to 100.
std::vector<EventStreamTimelineInterval> subtract_timeline_exclusions(
    const std::vector<EventStreamTimelineInterval>& intervals, const std::vector<TimelineExclusionRange>& ranges) {
    std::vector<EventStreamTimelineInterval> out;
    for (const auto& iv : intervals) {
        std::uint64_t a = iv.t_start_us;
        const std::uint64_t b = iv.t_end_us;
        // Finds the first range that ends after the interval starts. One that ends exactly at the
        // start cannot overlap, because ends are exclusive.
        auto it = std::upper_bound(ranges.begin(), ranges.end(), a,
                                   [](std::uint64_t v, const TimelineExclusionRange& r) { return v < r.end; });
        for (; it != ranges.end() && it->start < b; ++it) {
            // A range that begins at or before the current start leaves no piece in front of it
            // and just moves the start forward.
            if (a < it->start) out.push_back({iv.quality_flags, a, it->start});
            a = std::max(a, it->end);
        }
        if (a < b) out.push_back({iv.quality_flags, a, b});
    }
    return out;
}

// Gives an empty optional when no mapping declares a running context. It works on the whole
// mapping, so a selection of lanes in the viewport does not narrow the contexts or intervals.
EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextProjection>> build_running_context_projection(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events, const EventMappingList& mappings,
    const ProtocolPlorimethViewViewport& viewport, const RuntimeEventBehaviorTimelineStateSnapshot* snapshot,
    std::uint64_t data_end, const std::string& flag) {
    std::size_t position = 0;
    const ProtocolBehaviorTimelineEventMapping* m = nullptr;
    // Stops at the first running_context mapping, which is enough since validation rejects a
    // second. Its position is kept to match the snapshot states.
    for (; position < mappings.size(); ++position)
        if (mappings[position].running_context) {
            m = &mappings[position];
            break;
        }
    if (m == nullptr) return std::nullopt;
    const auto* t = std::get_if<ProtocolBehaviorTimelineEventTransition>(&m->source.value);
    if (t == nullptr) return std::nullopt;
    const EventKindEntry* kind = d.kind_by_id(t->event_kind_id);
    if (kind == nullptr) return unknown_kind("", t->event_kind_id);
    ProtocolBehaviorTimelineRunningContextProjection out;
    for (const auto& lane : m->lanes) {
        auto ctx = build_running_context_identity(lane);
        if (!ctx) return std::unexpected(ctx.error());
        out.contexts.push_back(std::move(*ctx));
    }
    sort_running_contexts(out.contexts);
    // The indices refer to m->lanes, not to out.contexts, whose order the sort has just changed.
    const auto values = lane_value_index(*m);
    // Drops empty intervals and those whose key has no lane, so callers need not test for either.
    auto push = [&](std::int64_t key, std::uint64_t start, std::uint64_t end, std::uint32_t depth,
                    std::vector<std::string> flags) {
        auto lane = values.find(key);
        if (start >= end || lane == values.end()) return;
        out.intervals.push_back({m->lanes[lane->second].lane_id, start, end, depth, std::move(flags)});
    };
    // A plain flag rather than std::optional: g++ cannot follow the optional's
    // engaged state through this loop and warns that its payload may be read
    // uninitialised.
    struct Current {
        std::int64_t key = 0;
        std::uint64_t start = 0;
        std::uint32_t depth = 0;
        bool open = false;
    };
    Current current;
    if (snapshot)
        for (const auto& s : snapshot->running_context_states)
            if (s.mapping_index == position) {
                current = Current{s.key, s.start_us, s.nesting_depth, true};
                break;
            }
    for (const auto& e : events) {
        if (e.event_kind_index != kind->index) continue;
        auto x = extract_payload_scalar(e.payload, t->key);
        if (!x) return std::unexpected(x.error());
        auto n = extract_payload_scalar(e.payload, m->running_context->nesting_depth);
        if (!n) return std::unexpected(n.error());
        // The payload value is a signed 64-bit number and must fit the unsigned 32-bit depth;
        // without this test the cast would turn -1 into 4294967295. It applies to events with the
        // inactive key as well.
        if (*n < 0 || *n > static_cast<std::int64_t>(UINT32_MAX))
            return std::unexpected(negative_nesting_depth_error());
        const auto depth = static_cast<std::uint32_t>(*n);
        // A change of depth alone also starts a new interval. Key 3 at depth 0 from 10, depth 1
        // from 40 and the inactive key at 70 give 10 to 40 at depth 0 and 40 to 70 at depth 1.
        if (current.open && current.key == *x && current.depth == depth) continue;
        if (current.open) push(current.key, current.start, e.timestamp, current.depth, {});
        if (*x != t->inactive_key)
            current = Current{*x, e.timestamp, depth, true};
        else
            current.open = false;
    }
    if (current.open && current.start < data_end) push(current.key, current.start, data_end, current.depth, {flag});
    // Clipped to the visible range; intervals that become empty go.
    std::vector<ProtocolBehaviorTimelineRunningContextInterval> clipped;
    // Clipping waits until the replay is done, so that states opened before the visible range
    // still count. With a range of 100 to 200, an interval 50 to 120 becomes 100 to 120 and one
    // starting at 200 disappears.
    for (auto& iv : out.intervals) {
        iv.t_start_us = std::max(iv.t_start_us, viewport.visible_start_us);
        iv.t_end_us = std::min(iv.t_end_us, viewport.visible_end_us);
        if (iv.t_start_us < iv.t_end_us) clipped.push_back(std::move(iv));
    }
    out.intervals = std::move(clipped);
    return out;
}

// An empty optional means there is nothing to draw, either because there are no mappings or
// because no lane remains; it is not an error. The expanded mappings must outlive the results
// gathered below, which point into them.
EventStreamResult<std::optional<ProtocolBehaviorTimelineProjection>> query_event_stream_behavior_timeline(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events, const EventMappingList& mappings,
    const ProtocolPlorimethViewViewport& viewport, std::uint64_t bucket_count,
    const std::optional<ProtocolPlorimethTileGrid>& tile_grid,
    const std::optional<RuntimeEventBehaviorTimelineStateSnapshot>& snapshot, std::optional<std::uint64_t> data_end_in,
    const std::string& flag, const std::optional<TimelineExclusionTable>& exclusions_in) {
    // Comes before the viewport checks, so a recording without mappings gives no timeline even for
    // an invalid viewport.
    if (mappings.empty()) return std::nullopt;
    if (viewport.visible_start_us >= viewport.visible_end_us)
        return invalid_view_projection("visible_start_us must be before visible_end_us");
    if (bucket_count == 0) return invalid_view_projection("bucket_count must be non-zero");

    // Keys held in the snapshot may have no event in this span, so they are handed to the
    // expansion along with the events.
    std::optional<KnownMappingKeys> known;
    if (snapshot) {
        known.emplace();
        for (const auto& s : snapshot->event_transition_states) known->emplace_back(s.mapping_index, s.key);
        for (const auto& s : snapshot->event_begin_end_states) known->emplace_back(s.mapping_index, s.key);
        for (const auto& s : snapshot->running_context_states) known->emplace_back(s.mapping_index, s.key);
    }
    std::vector<std::string> asked(viewport.selected_channel_ids.begin(), viewport.selected_channel_ids.end());
    auto expanded_result = expand_unmapped_key_lanes(d, events, mappings, known, asked);
    if (!expanded_result) return std::unexpected(expanded_result.error());
    const EventMappingList& expanded = expanded_result->get();

    // An empty selection means all lanes. The set holds views into asked, which therefore must not
    // change from here on.
    std::unordered_set<std::string_view> selected(asked.begin(), asked.end());
    if (!selected.empty()) {
        std::unordered_set<std::string_view> lane_ids;
        // Selected ids are checked against the expanded mappings, because a selected id may belong
        // to a generated lane. One unknown id fails the whole query.
        for (const auto& m : expanded)
            for (const auto& lane : m.lanes) lane_ids.insert(lane.lane_id);
        for (const auto& id : asked)
            if (!lane_ids.contains(id)) return event_stream_failure(ese::UnknownViewChannel{id});
    }
    // An end given by the caller wins; otherwise it lies one past the last event, or at the end of
    // the visible range when there are no events.
    const std::uint64_t data_end = data_end_in ? *data_end_in : default_data_end(events, viewport.visible_end_us);
    TimelineExclusionTable computed;
    if (!exclusions_in) {
        // Receives the mappings as given, since the exclusion builder expands them itself.
        auto table = build_behavior_timeline_exclusions(d, events, mappings);
        if (!table) return std::unexpected(table.error());
        computed = std::move(*table);
    }
    // Refers to the caller's table or the local one, so computed has to stay in scope as long as
    // exclusions is used.
    const TimelineExclusionTable& exclusions = exclusions_in ? *exclusions_in : computed;
    const RuntimeEventBehaviorTimelineStateSnapshot* snap = snapshot ? &*snapshot : nullptr;

    std::vector<BehaviorTimelineLaneResult> results;
    for (std::size_t pos = 0; pos < expanded.size(); ++pos) {
        const auto& m = expanded[pos];
        std::vector<const ProtocolBehaviorTimelineLaneMapping*> lanes;
        for (const auto& lane : m.lanes)
            if (selected.empty() || selected.contains(lane.lane_id)) lanes.push_back(&lane);
        // Skips the replay for a mapping with no selected lane, so its payloads are not decoded
        // here.
        if (lanes.empty()) continue;
        const auto values = lane_value_index(m);
        const bool transition = std::holds_alternative<ProtocolBehaviorTimelineEventTransition>(m.source.value);
        auto by_key = transition ? build_transition_lane_intervals(d, events, m, pos, values, data_end, snap, flag)
                                 : build_begin_end_lane_intervals(d, events, m, pos, values, data_end, snap, flag);
        if (!by_key) return std::unexpected(by_key.error());
        for (const auto* lane : lanes) {
            std::vector<EventStreamTimelineInterval> intervals;
            // Copied instead of moved, so that the map stays intact for another lane with the same
            // value. A lane without intervals is still kept and drawn empty.
            if (auto it = by_key->find(lane->value); it != by_key->end()) intervals = it->second;
            if (!m.running_context)
                if (auto ex = exclusions.find(lane->lane_id); ex != exclusions.end())
                    intervals = subtract_timeline_exclusions(intervals, ex->second);
            results.push_back({&m, lane,
                               transition ? ProtocolBehaviorTimelineLaneSourceKind::event_transition
                                          : ProtocolBehaviorTimelineLaneSourceKind::event_begin_end,
                               std::move(intervals)});
        }
    }
    // Returns before the running context is built, so a projection from this query has at least
    // one lane.
    if (results.empty()) return std::nullopt;

    ProtocolBehaviorTimelineProjection p;
    // Groups come from the results, so one with no selected lane is left out, and the first
    // mapping seen for a group supplies its name and order.
    std::unordered_set<std::string_view> group_seen;
    for (const auto& r : results)
        if (group_seen.insert(r.mapping->group_id).second)
            p.groups.push_back({r.mapping->group_id, r.mapping->group_name, r.mapping->group_order,
                                ProtocolBehaviorTimelineGroupStacking::lane_rows});
    auto lanes = project_behavior_timeline_lanes(results, viewport, bucket_count, tile_grid);
    if (!lanes) return std::unexpected(lanes.error());
    p.lanes = std::move(*lanes);
    order_timeline_groups_and_lanes(p.groups, p.lanes);
    auto target = event_stream_timeline_viewport_target(viewport);
    if (!target) return std::unexpected(target.error());
    // The width saturates rather than wrapping to its low 32 bits.
    p.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(*target);
    p.bucket_count = sample_stream::saturated_device_pixel_width(bucket_count);
    auto rc = build_running_context_projection(d, events, expanded, viewport, snap, data_end, flag);
    if (!rc) return std::unexpected(rc.error());
    p.running_context = std::move(*rc);
    p.session_id = viewport.session_id;
    p.visible_start_us = viewport.visible_start_us;
    p.visible_end_us = viewport.visible_end_us;
    p.tile_grid = tile_grid;
    return p;
}

// Chooses the bucket count from the viewport's pixel target and runs the query without a tile
// grid. The count is at least 1 and at most the cap.
EventStreamResult<std::optional<ProtocolBehaviorTimelineProjection>> project_event_stream_behavior_timeline_buckets(
    const EventStreamRecording& recording, const ProtocolPlorimethViewViewport& viewport, std::uint64_t cap,
    const std::optional<RuntimeEventBehaviorTimelineStateSnapshot>& snapshot,
    const std::optional<TimelineExclusionTable>& exclusions, std::optional<std::uint64_t> data_end,
    const std::string& flag) {
    if (cap == 0) return invalid_view_projection("bucket cap must be non-zero");
    auto target = event_stream_timeline_viewport_target(viewport);
    if (!target) return std::unexpected(target.error());
    // With a cap of 1000, a target of 1600 gives 1000 buckets and a target of 600 gives 600. A
    // target of 0 is raised to 1, since the query rejects a count of zero, and the 32-bit limit
    // keeps the count representable in the projection.
    const std::uint64_t count = std::min({cap, std::max<std::uint64_t>(*target, 1), std::uint64_t{UINT32_MAX}});
    auto result =
        query_event_stream_behavior_timeline(recording.descriptor, recording.events, recording.behavior_timeline,
                                             viewport, count, std::nullopt, snapshot, data_end, flag, exclusions);
    // Both tests are needed: the query can fail, or succeed without a timeline. The marker is
    // added when the target was reduced, so the target of 1600 above is marked and the one raised
    // from 0 is not.
    if (result && *result && *target > count)
        (*result)->display_pressure.push_back("behavior_timeline_bucket_count_capped");
    return result;
}
