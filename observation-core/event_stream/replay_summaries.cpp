/*
 * Builds bounded summaries of a recording: marker events, how often and how long each behavior
 * lane was active, and the nested running-context segments. All three walk the events against the
 * descriptor, count everything found and cut the returned lists to a limit, setting a truncated
 * flag when something was left out. Lane intervals come from the timeline query helpers and are
 * clipped to the requested ranges, while running contexts are rebuilt here from state changes. The
 * recording_ functions just pass the parts of a recording on.
 */
#include "observation-core/event_stream/replay_summaries.h"

#include <algorithm>
#include <unordered_map>

#include "observation-core/event_stream/event_overlay.h"
#include "observation-core/event_stream/timeline_query.h"

using ese = EventStreamError;

// Events of unknown kinds and kinds without the marker role are skipped, but a marker that cannot
// be built fails the whole call.
EventStreamResult<std::vector<ProtocolPlorimethEventMarkerIndexEntry>> collect_marker_events(
    std::span<const EventRecord> events, const ValidatedEventStreamDescriptor& d) {
    std::vector<ProtocolPlorimethEventMarkerIndexEntry> out;
    for (const auto& e : events) {
        const EventKindEntry* kind = d.kind_by_index(e.event_kind_index);
        if (kind == nullptr || kind->event_kind_role != ProtocolEventStreamEventKindRole::marker) continue;
        auto m = build_event_marker(d, e);
        if (!m) return std::unexpected(m.error());
        out.push_back(std::move(*m));
    }
    return out;
}

EventStreamResult<ProtocolPlorimethEventMarkerIndex> collect_event_markers(const ValidatedEventStreamDescriptor& d,
                                                                           std::span<const EventRecord> events,
                                                                           std::uint64_t limit) {
    auto markers = collect_marker_events(events, d);
    if (!markers) return std::unexpected(markers.error());
    ProtocolPlorimethEventMarkerIndex index;
    index.total_count = markers->size();
    // The stable sort keeps markers with equal timestamps in the order of the events, so the cut
    // below is repeatable.
    std::stable_sort(markers->begin(), markers->end(),
                     [](const auto& a, const auto& b) { return a.timestamp_us < b.timestamp_us; });
    // The total was taken before the cut: 5 markers with a limit of 3 return the 3 earliest, a
    // total of 5 and truncated set, provided replay_index_limit is not lower.
    const std::uint64_t keep = std::min({limit, replay_index_limit, std::uint64_t(markers->size())});
    markers->resize(keep);
    index.markers = std::move(*markers);
    index.truncated = keep < index.total_count;
    return index;
}

EventStreamResult<ProtocolPlorimethEventMarkerIndex> recording_event_markers(const EventStreamRecording& r,
                                                                             std::uint64_t limit) {
    return collect_event_markers(r.descriptor, r.events, limit);
}

namespace {

// Adds up the overlap of each range with [lo, hi). Ranges that overlap each other would be counted
// twice, so the result is the covered length only for disjoint ranges. A null pointer means no
// ranges and gives 0.
std::uint64_t covered_within(const std::vector<TimelineExclusionRange>* ranges, std::uint64_t lo, std::uint64_t hi) {
    std::uint64_t covered = 0;
    if (ranges)
        for (const auto& r : *ranges) {
            const auto a = std::max(lo, r.start), b = std::min(hi, r.end);
            if (a < b) covered += b - a;
        }
    return covered;
}

}  // namespace

// Returns one record for each lane of the expanded mappings that are not running contexts,
// including lanes that were never active. Ranges are given in recording time, and each has a
// display_start that maps it onto the displayed time axis.
EventStreamResult<std::vector<ProtocolBehaviorTimelineStateOccurrences>> summarise_behavior_lanes(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events, const EventMappingList& mappings,
    std::uint64_t limit, const std::vector<BehaviorSummaryRange>& ranges) {
    auto exclusions = build_behavior_timeline_exclusions(d, events, mappings);
    if (!exclusions) return std::unexpected(exclusions.error());
    auto expanded = expand_unmapped_key_lanes(d, events, mappings, std::nullopt, {});
    if (!expanded) return std::unexpected(expanded.error());
    std::uint64_t data_end = 0;
    // The end is exclusive, so the last event at 500 gives 501. The start below is taken from the
    // first event, which must therefore be the earliest.
    for (const auto& e : events) data_end = std::max(data_end, saturating_add(e.timestamp, 1));
    const std::uint64_t data_start = events.empty() ? 0 : events.front().timestamp;

    std::vector<ProtocolBehaviorTimelineStateOccurrences> out;
    const auto& list = expanded->get();
    for (std::size_t pos = 0; pos < list.size(); ++pos) {
        const auto& m = list[pos];
        if (m.running_context || m.lanes.empty()) continue;
        const auto values = lane_value_index(m);
        const bool transition = std::holds_alternative<ProtocolBehaviorTimelineEventTransition>(m.source.value);
        auto by_key = transition ? build_transition_lane_intervals(d, events, m, pos, values, data_end, nullptr, "open")
                                 : build_begin_end_lane_intervals(d, events, m, pos, values, data_end, nullptr, "open");
        if (!by_key) return std::unexpected(by_key.error());
        for (const auto& lane : m.lanes) {
            std::vector<EventStreamTimelineInterval> pieces;
            // A copy is taken because exclusions are cut out of it. This happens before the range
            // loop, so index i names the same piece in every range.
            if (auto it = by_key->find(lane.value); it != by_key->end()) pieces = it->second;
            const std::vector<TimelineExclusionRange>* unknown = nullptr;
            if (auto ex = exclusions->find(lane.lane_id); ex != exclusions->end()) {
                unknown = &ex->second;
                pieces = subtract_timeline_exclusions(pieces, ex->second);
            }
            ProtocolBehaviorTimelineStateOccurrences s;
            std::uint64_t active = 0, observed = 0;
            std::vector<std::uint64_t> times;
            // Display end of each piece in the previous range: a state that
            // runs across adjacent ranges starts only once.
            std::unordered_map<std::size_t, std::uint64_t> previous_end, current_end;
            for (const auto& range : ranges) {
                const std::uint64_t lo = std::max(range.start, data_start), hi = std::min(range.end, data_end);
                if (lo >= hi) continue;
                const std::uint64_t blank = covered_within(unknown, lo, hi);
                // Time covered by exclusions counts as neither active nor observed. The comparison
                // keeps the unsigned subtraction from wrapping.
                observed = saturating_add(observed, hi - lo > blank ? hi - lo - blank : 0);
                current_end.clear();
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    const auto a = std::max(lo, pieces[i].t_start_us), b = std::min(hi, pieces[i].t_end_us);
                    if (a >= b) continue;
                    active = saturating_add(active, b - a);
                    // a is never below range.start, so this cannot wrap. A range from 1000 shown
                    // at 0 puts a piece that began at 900 at display time 0.
                    const std::uint64_t shown = a - range.start + range.display_start;
                    auto prev = previous_end.find(i);
                    // A piece clipped at 1200 in range [1000, 1200) shown at 0 ends at display
                    // time 200. If the next range starts at 1200 and is shown at 200, the piece
                    // continues there and adds no start; shown at 300, it counts as a new one.
                    if (prev == previous_end.end() || prev->second != shown) times.push_back(shown);
                    current_end[i] = b - range.start + range.display_start;
                }
                // Only the pieces seen in this range are carried on, so a piece missing from a
                // range starts anew when it returns. Ranges without data are skipped above and
                // leave the carried ends as they are.
                previous_end.swap(current_end);
            }
            // Ranges may come in any display order and several pieces can start together, so
            // starts are sorted and merged. total_count is thus the number of distinct start
            // times, taken before the cut to limit.
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
            s.total_count = times.size();
            if (times.size() > limit) times.resize(limit);
            s.truncated = s.total_count > times.size();
            s.timestamps_us = std::move(times);
            s.active_duration_us = active;
            s.observed_duration_us = observed;
            s.legend_key = lane.legend_key;
            s.lane_id = lane.lane_id;
            s.group_id = m.group_id;
            s.group_name = m.group_name;
            s.group_order = m.group_order;
            s.order = lane.order;
            s.name = lane.name;
            s.color_hint = lane.color_hint;
            s.details = lane.details;
            out.push_back(std::move(s));
        }
    }
    return out;
}

EventStreamResult<std::vector<ProtocolBehaviorTimelineStateOccurrences>> summarise_behavior_lanes_over_events(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events, const EventMappingList& mappings,
    std::uint64_t limit) {
    std::vector<BehaviorSummaryRange> ranges;
    if (!events.empty()) {
        const std::uint64_t start = events.front().timestamp;
        // Display start equals the range start, so the reported times stay recording times. With
        // no events there are no ranges, and the lanes report zero counts and durations.
        ranges.push_back({start, saturating_add(events.back().timestamp, 1), start});
    }
    return summarise_behavior_lanes(d, events, mappings, limit, ranges);
}

// Turns the state-change events of the first running-context mapping into half-open segments per
// context. Having no such mapping, or one that is not a transition, gives an empty optional rather
// than an error.
EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex>>
project_running_context_segments(const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events,
                                 const EventMappingList& mappings, std::uint64_t limit) {
    const ProtocolBehaviorTimelineEventMapping* m = nullptr;
    for (const auto& candidate : mappings)
        if (candidate.running_context) {
            m = &candidate;
            break;
        }
    if (m == nullptr) return std::nullopt;
    const auto* t = std::get_if<ProtocolBehaviorTimelineEventTransition>(&m->source.value);
    if (t == nullptr) return std::nullopt;
    const EventKindEntry* kind = d.kind_by_id(t->event_kind_id);
    if (kind == nullptr)
        return event_stream_failure(ese::InvalidBehaviorTimelineMapping{
            "behavior timeline references unknown event kind '" + t->event_kind_id + "'"});
    std::vector<ProtocolBehaviorTimelineRunningContextOccurrences> contexts;
    for (const auto& lane : m->lanes) {
        auto ctx = build_running_context_identity(lane);
        if (!ctx) return std::unexpected(ctx.error());
        contexts.push_back({std::move(*ctx), {}, 0, false});
    }
    std::stable_sort(contexts.begin(), contexts.end(), [](const auto& a, const auto& b) {
        if (a.context.display_lane != b.context.display_lane) return a.context.display_lane < b.context.display_lane;
        if (a.context.name != b.context.name) return a.context.name < b.context.name;
        return a.context.context_id < b.context.context_id;
    });
    // Positions refer to the sorted contexts, so this map must be filled after the sort. When two
    // lanes share a value, emplace keeps the first.
    std::unordered_map<std::int64_t, std::size_t> by_key;  // lane value -> context position
    for (const auto& lane : m->lanes)
        for (std::size_t i = 0; i < contexts.size(); ++i)
            if (contexts[i].context.context_id == lane.lane_id) {
                by_key.emplace(lane.value, i);
                break;
            }
    const std::uint64_t per_context = std::min(limit, replay_index_limit);
    std::uint64_t data_end = 0;
    // Taken over events of all kinds, so a segment still open at the end runs to the end of the
    // data, not just to the last state change.
    for (const auto& e : events) data_end = std::max(data_end, saturating_add(e.timestamp, 1));

    std::vector<const EventRecord*> ordered;
    for (const auto& e : events)
        if (e.event_kind_index == kind->index) ordered.push_back(&e);
    // Events at the same timestamp keep their arrival order, so the last one to arrive decides the
    // state from there on.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->timestamp < b->timestamp; });

    // Drops empty segments and keys that belong to no lane. Segments past the cap are still
    // counted, so total_count stays complete while the list stops growing.
    auto record = [&](std::int64_t key, std::uint64_t start, std::uint64_t end, std::uint32_t depth,
                      std::vector<std::string> flags) {
        auto it = by_key.find(key);
        if (start >= end || it == by_key.end()) return;
        auto& c = contexts[it->second];
        c.total_count = saturating_add(c.total_count, 1);
        if (c.occurrences.size() < per_context)
            c.occurrences.push_back({start, end, depth, std::move(flags)});
        else
            c.truncated = true;
    };
    // A plain flag rather than std::optional: g++ cannot follow the optional's
    // engaged state through this loop and warns that its payload may be read
    // uninitialised.
    struct Current {
        std::int64_t key = 0;
        std::uint32_t depth = 0;
        std::uint64_t start = 0;
        bool open = false;
    };
    Current current;
    for (const EventRecord* e : ordered) {
        auto key = extract_payload_scalar(e->payload, t->key);
        if (!key) return std::unexpected(key.error());
        auto depth = extract_payload_scalar(e->payload, m->running_context->nesting_depth);
        if (!depth) return std::unexpected(depth.error());
        // The range check comes before the narrowing cast, which would otherwise turn -1 into
        // 4294967295.
        if (*depth < 0 || *depth > static_cast<std::int64_t>(UINT32_MAX))
            return std::unexpected(negative_nesting_depth_error());
        const auto n = static_cast<std::uint32_t>(*depth);
        // A repeat of the same key and depth continues the segment. Key 1 at depth 0 at times 10
        // and 20, then depth 1 at 30 and the inactive key at 40, gives [10, 30) at depth 0 and
        // [30, 40) at depth 1.
        if (current.open && current.key == *key && current.depth == n) continue;
        if (current.open) record(current.key, current.start, e->timestamp, current.depth, {});
        if (*key != t->inactive_key)
            current = Current{*key, n, e->timestamp, true};
        else
            current.open = false;
    }
    // No event closed this segment, so it is ended at the end of the data and flagged as open.
    if (current.open && current.start < data_end) record(current.key, current.start, data_end, current.depth, {"open"});

    ProtocolBehaviorTimelineRunningContextOccurrenceIndex index;
    index.max_occurrences_per_context = per_context;
    for (auto& c : contexts) {
        // Contexts that never ran are left out of the index, while the others keep the sorted
        // order.
        if (c.total_count == 0) continue;
        index.total_occurrence_count = saturating_add(index.total_occurrence_count, c.total_count);
        index.truncated = index.truncated || c.truncated;
        index.contexts.push_back(std::move(c));
    }
    return index;
}

EventStreamResult<std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex>>
recording_running_context_segments(const EventStreamRecording& r, std::uint64_t limit) {
    return project_running_context_segments(r.descriptor, r.events, r.behavior_timeline, limit);
}
