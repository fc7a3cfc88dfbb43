/*
 * Projects the events of a time window onto x buckets as a capped list of markers. The filter is
 * checked against the descriptor first; matching events are then gathered as small candidates,
 * with runs of numeric control changes merged into one. The candidates are put in time order and
 * either drawn or counted as omitted, so the caps favour the earliest. Summaries and other marker
 * details are built only for candidates that are drawn, and these rely on the lookups checked
 * during gathering.
 */
#include "observation-core/event_stream/event_overlay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/timeline_query.h"
#include "observation-core/sample_stream/plot_bucket_target.h"
#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

using ese = EventStreamError;

namespace {

// Bounds the per-bucket counters and keeps a bucket index well within 32 bits.
constexpr std::uint64_t overlay_bucket_limit = 4096;
constexpr std::uint64_t overlay_marker_limit = 1024;

// Looks at the first non-blank byte before parsing, so binary payloads cost no parser run. Text
// that opens like an object but does not parse also gives nothing.
std::optional<codec::JsonValue> parse_payload(std::span<const std::uint8_t> payload) {
    // Only an object can summarise or coalesce; anything else is shown as hex.
    std::size_t i = 0;
    while (i < payload.size() && (payload[i] == ' ' || payload[i] == '\t' || payload[i] == '\n' || payload[i] == '\r'))
        ++i;
    if (i == payload.size() || payload[i] != '{') return std::nullopt;
    auto v = codec::parse_json(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
    if (!v || !v->is_object()) return std::nullopt;
    return std::move(*v);
}

// A missing key gives null, so callers test the pointer before reading it.
const std::string* string_member(const codec::JsonValue& v, std::string_view key) {
    const auto* m = v.find(key);
    return m ? m->as_string() : nullptr;
}

// Numbers may be held as unsigned, signed or floating point. Integers beyond 2^53 can lose their
// lowest digits in the conversion; a bool or a string is not a number here.
std::optional<double> number_of(const codec::JsonValue* v) {
    if (v == nullptr) return std::nullopt;
    if (const auto* u = std::get_if<std::uint64_t>(&v->data)) return static_cast<double>(*u);
    if (const auto* s = std::get_if<std::int64_t>(&v->data)) return static_cast<double>(*s);
    if (const auto* d = std::get_if<double>(&v->data)) return *d;
    return std::nullopt;
}

// Shortest text that reads back as the same value, never with an exponent: 12.5 stays "12.5" and
// 1e21 is written out in full. The longest such text has well under 400 characters, so the buffer
// suffices.
std::string plain_decimal(double v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // std::to_chars writes no terminator, so the end comes from the returned pointer.
    return std::string(buf, r.ptr);
}

std::optional<std::string> control_summary(const codec::JsonValue& v) {
    const auto* invocation = string_member(v, "invocation_id");
    const auto* coalescing = string_member(v, "coalescing");
    const auto* action = string_member(v, "action_id");
    const auto* kind = string_member(v, "control_kind");
    const auto* payload = v.find("payload");
    if (!invocation || !coalescing || !action || !kind || !payload || !payload->is_object()) return std::nullopt;
    const auto* payload_kind = string_member(*payload, "payload_kind");
    // The nested payload must name the same kind as the event around it, because the kind decides
    // which member holds the value.
    if (!payload_kind || *payload_kind != *kind) return std::nullopt;
    std::string value;
    if (*kind == "numeric") {
        auto n = number_of(payload->find("value"));
        if (!n) return std::nullopt;
        value = plain_decimal(*n);
    } else if (*kind == "toggle") {
        const auto* b = payload->find("value");
        if (!b || !std::holds_alternative<bool>(b->data)) return std::nullopt;
        value = std::get<bool>(b->data) ? "on" : "off";
    } else if (*kind == "select") {
        const auto* o = string_member(*payload, "option_id");
        if (!o) return std::nullopt;
        value = *o;
    } else if (*kind == "text") {
        const auto* t = string_member(*payload, "value");
        if (!t) return std::nullopt;
        value = *t;
    } else {
        return std::nullopt;
    }
    return short_action_name(*action) + " = " + value;
}

// Tries the most readable form first: a control change, then the payload's own summary if it is
// not blank, then the whole object as JSON text. A payload that is not an object is shown as hex,
// and an empty one has no summary.
std::optional<std::string> summary_of(std::span<const std::uint8_t> payload,
                                      const std::optional<codec::JsonValue>& json) {
    if (payload.empty()) return std::nullopt;
    if (json) {
        if (auto s = control_summary(*json)) return s;
        if (const auto* s = string_member(*json, "event_summary"); s && has_non_whitespace(*s)) return *s;
        return codec::to_json_text(*json);
    }
    return hex_encode_bytes(payload);
}

struct CoalescingKey {
    std::string text;  // kind index, invocation, action and actor policy joined by NUL
    std::uint64_t max_gap = 0;
};

// Only numeric control changes with the latest-wins policy can merge. For any other payload there
// is no key, and the event gets a marker of its own.
std::optional<CoalescingKey> coalescing_key(const codec::JsonValue& v, std::uint64_t kind_index) {
    const auto* invocation = string_member(v, "invocation_id");
    const auto* action = string_member(v, "action_id");
    const auto* actor = string_member(v, "actor_policy");
    const auto* kind = string_member(v, "control_kind");
    const auto* coalescing = string_member(v, "coalescing");
    const auto* payload = v.find("payload");
    if (!invocation || !action || !actor || !kind || *kind != "numeric" || !coalescing ||
        *coalescing != "latest_wins_window" || !payload || !payload->is_object())
        return std::nullopt;
    const auto* payload_kind = string_member(*payload, "payload_kind");
    if (!payload_kind || *payload_kind != "numeric" || !number_of(payload->find("value"))) return std::nullopt;
    const auto* gap = v.find("coalescing_max_inter_marker_gap_us");
    // Zero stands for "no usable gap". A missing, zero or negative gap, or one that is not an
    // integer, leaves the event unmerged.
    std::uint64_t max_gap = 0;
    if (gap == nullptr) return std::nullopt;
    // The parsed number may be held as either integer type, so both are accepted.
    if (const auto* u = std::get_if<std::uint64_t>(&gap->data))
        max_gap = *u;
    else if (const auto* s = std::get_if<std::int64_t>(&gap->data); s && *s > 0)
        max_gap = static_cast<std::uint64_t>(*s);
    if (max_gap == 0) return std::nullopt;
    std::string text = std::to_string(kind_index);
    for (const auto* part : {invocation, action, actor}) {
        // The separator keeps ("a", "bc") apart from ("ab", "c"). It must be appended as a
        // character, since the string literal "\0" would add nothing.
        text += '\0';
        text += *part;
    }
    return CoalescingKey{std::move(text), max_gap};
}

// Kept small: a wide view holds a candidate for every matched event.
struct Candidate {
    // Points into the caller's events, which must outlive the candidate.
    const EventRecord* event;  // the marker's event: the latest of a coalesced group
    std::uint64_t timestamp;   // the event's, kept here so ordering touches no event
    // The count of matched events before this one; it decides the order among equal timestamps.
    std::uint64_t arrival;
    std::uint32_t group = UINT32_MAX;  // its coalescing group, when it has one
};

// State of one run of merged events. The next gap is measured from `last`, while `selected` is the
// time of the event being drawn.
struct CoalescingGroup {
    // A position in the candidate list, valid until that list is sorted; drawing therefore goes
    // from candidate to group and not the other way.
    std::size_t candidate;
    std::uint64_t max_gap;
    std::uint64_t raw_count;
    std::uint64_t first, last, selected;
};

bool contains(const auto& list, const auto& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

// Takes the part after the last dot. A name without a dot is kept whole, and one that ends in a
// dot gives an empty string.
std::string short_action_name(std::string_view action_id) {
    const auto dot = action_id.rfind('.');
    return std::string(dot == std::string_view::npos ? action_id : action_id.substr(dot + 1));
}

std::optional<std::string> event_payload_summary(std::span<const std::uint8_t> payload) {
    return summary_of(payload, parse_payload(payload));
}

// Builds an index entry for one event by itself, so it looks up kind and source and reports an
// unknown one instead of relying on an earlier check. An event without a source leaves both source
// fields empty.
EventStreamResult<ProtocolPlorimethEventMarkerIndexEntry> build_event_marker(const ValidatedEventStreamDescriptor& d,
                                                                             const EventRecord& e) {
    const EventKindEntry* kind = d.kind_by_index(e.event_kind_index);
    if (kind == nullptr) return event_stream_failure(ese::UnknownEventKindIndex{e.event_kind_index});
    ProtocolPlorimethEventMarkerIndexEntry m{e.timestamp, kind->id, kind->index, kind->event_kind_role, {}, {}};
    if (e.source_index) {
        const EventSourceEntry* source = d.source_by_index(*e.source_index);
        if (source == nullptr) return event_stream_failure(ese::UnknownSourceIndex{*e.source_index});
        m.source_id = source->id;
        m.source_index = source->index;
    }
    return m;
}

namespace {

// Every kind and source the filter names must be the descriptor's.
EventStreamResult<void> check_overlay_filter(const ValidatedEventStreamDescriptor& d,
                                             const ProtocolPlorimethEventOverlayFilter& filter) {
    // The first unknown name ends the check. Indexes are turned into text, so ids and indexes
    // share one error type.
    for (const auto& id : filter.event_kind_ids)
        if (!d.kind_by_id(id)) return event_stream_failure(ese::UnknownEventKindFilter{id});
    for (auto index : filter.event_kind_indexes)
        if (!d.kind_by_index(index)) return event_stream_failure(ese::UnknownEventKindFilter{std::to_string(index)});
    for (const auto& id : filter.source_ids) {
        bool found = false;
        for (const auto& s : d.sources) found = found || s.id == id;
        if (!found) return event_stream_failure(ese::UnknownSourceFilter{id});
    }
    for (auto index : filter.source_indexes)
        if (!d.source_by_index(index)) return event_stream_failure(ese::UnknownSourceFilter{std::to_string(index)});
    return {};
}

// The markers an overlay may draw, before the caps: one candidate per
// matched event, except that the events of a coalescing group share one,
// its latest event's.
struct Candidates {
    std::vector<Candidate> list;
    std::vector<CoalescingGroup> coalescing;
};

// The events within [S, E) that the filter lets through, as candidates;
// each is counted in `matched`, in the order of the events.
EventStreamResult<void> gather_candidates(const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events,
                                          std::uint64_t S, std::uint64_t E,
                                          const ProtocolPlorimethEventOverlayFilter& filter, Candidates& found,
                                          std::uint64_t& matched) {
    auto& candidates = found.list;
    auto& coalescing = found.coalescing;
    // At most one candidate per event: reserving once avoids copying a large
    // list while it grows.
    candidates.reserve(events.size());
    std::unordered_map<std::string, std::vector<std::size_t>> groups;  // coalescing key -> groups, oldest first
    // Ids and indexes are two ways to name the same things, so a match in either list is enough.
    // The filter is off when both are empty.
    const bool kind_filter = !filter.event_kind_ids.empty() || !filter.event_kind_indexes.empty();
    const bool source_filter = !filter.source_ids.empty() || !filter.source_indexes.empty();
    for (const auto& e : events) {
        // The end is exclusive, so an event on the border of two adjoining windows appears in one
        // of them.
        if (e.timestamp < S || e.timestamp >= E) continue;
        const EventKindEntry* kind = d.kind_by_index(e.event_kind_index);
        if (kind == nullptr) continue;
        // Without roles in the filter, just the kinds with the marker role are shown; naming roles
        // replaces that default.
        if (filter.event_kind_roles.empty() ? kind->event_kind_role != ProtocolEventStreamEventKindRole::marker
                                            : !contains(filter.event_kind_roles, kind->event_kind_role))
            continue;
        if (kind_filter && !contains(filter.event_kind_indexes, kind->index) &&
            !contains(filter.event_kind_ids, kind->id))
            continue;
        if (source_filter) {
            // With a source filter, an event whose source is absent or unknown is passed over
            // here. An unknown source can therefore cause the failure below only when no source
            // filter is set.
            const EventSourceEntry* source = e.source_index ? d.source_by_index(*e.source_index) : nullptr;
            if (source == nullptr ||
                (!contains(filter.source_indexes, source->index) && !contains(filter.source_ids, source->id)))
                continue;
        }
        // Counted before merging, so the matched count can exceed the drawn and omitted markers
        // together.
        const std::uint64_t arrival = matched++;
        if (e.source_index && !d.source_by_index(*e.source_index))
            return event_stream_failure(ese::UnknownSourceIndex{*e.source_index});
        // overlay_marker uses these lookups without testing them, so an unknown source or flag has
        // to stop the projection here.
        for (auto flag : e.flag_indexes)
            if (!d.flag_by_index(flag)) return event_stream_failure(ese::UnknownEventFlagIndex{flag});

        std::optional<CoalescingKey> key;
        if (auto json = parse_payload(e.payload)) key = coalescing_key(*json, kind->index);
        if (!key) {
            candidates.push_back({&e, e.timestamp, arrival});
            continue;
        }
        // Creates an empty list for a key seen for the first time; the loop then finds nothing to
        // join and a new group is opened.
        auto& members = groups[key->text];
        bool joined = false;
        // Newest group first, and the gap runs from the group's last event, not its first. With a
        // gap of 100, events at 0, 80 and 160 form one group of three; one at 300 is 140 later and
        // opens another. An event earlier than a group's last one cannot join it.
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            CoalescingGroup& g = coalescing[*it];
            if (g.last <= e.timestamp && e.timestamp - g.last <= g.max_gap) {
                ++g.raw_count;
                g.last = e.timestamp;
                if (e.timestamp >= g.selected) {
                    g.selected = e.timestamp;
                    // Replaces the group's candidate in place, so the group keeps one slot however
                    // many events join it.
                    candidates[g.candidate] = {&e, e.timestamp, arrival, static_cast<std::uint32_t>(*it)};
                }
                joined = true;
                break;
            }
        }
        if (joined) continue;
        // These three steps depend on their order: each size is read just before the matching
        // push, so it is the position the new item will get.
        members.push_back(coalescing.size());
        coalescing.push_back({candidates.size(), key->max_gap, 1, e.timestamp, e.timestamp, e.timestamp});
        candidates.push_back({&e, e.timestamp, arrival, static_cast<std::uint32_t>(coalescing.size() - 1)});
    }
    return {};
}

// The marker drawn for a candidate in x bucket `bucket`; its event was
// checked against the descriptor when it was gathered.
ProtocolPlorimethEventOverlayMarker overlay_marker(const ValidatedEventStreamDescriptor& d, const Candidate& c,
                                                   const std::vector<CoalescingGroup>& coalescing,
                                                   std::uint64_t bucket) {
    const auto& e = *c.event;
    // Not tested for null, because gather_candidates skips events of unknown kind.
    const EventKindEntry* kind = d.kind_by_index(e.event_kind_index);
    ProtocolPlorimethEventOverlayMarker m;
    m.timestamp = e.timestamp;
    m.event_kind_id = kind->id;
    m.event_kind_index = kind->index;
    m.event_kind_role = kind->event_kind_role;
    if (e.source_index) {
        const EventSourceEntry* source = d.source_by_index(*e.source_index);
        m.source_id = source->id;
        m.source_index = source->index;
    }
    for (auto flag : e.flag_indexes) {
        m.event_flag_ids.push_back(d.flag_by_index(flag)->id);
        m.event_flag_indexes.push_back(flag);
    }
    // Parses the payload a second time, but just for drawn markers, of which there are at most
    // 1024. Candidates stay small because they carry no text.
    m.payload_summary = event_payload_summary(e.payload);
    // A group that no second event joined is drawn as an ordinary marker.
    if (c.group != UINT32_MAX && coalescing[c.group].raw_count >= 2) {
        const auto& g = coalescing[c.group];
        m.coalescing = ProtocolPlorimethEventOverlayMarkerCoalescing{
            ProtocolPlorimethEventOverlayMarkerCoalescingPolicy::latest_wins_window,
            g.raw_count,
            g.first,
            g.last,
            g.selected,
            m.payload_summary};
    }
    m.x_bucket_index = static_cast<std::uint32_t>(bucket);
    return m;
}

}  // namespace

EventStreamResult<ProtocolPlorimethEventOverlayProjection> project_event_overlay(
    const EventStreamRecording& recording, const ProtocolPlorimethViewViewport& viewport,
    const ProtocolPlorimethEventOverlayFilter& filter, const ProtocolPlorimethEventOverlayBounds& bounds) {
    return project_event_overlay_over(recording.descriptor, recording.events, viewport, filter, bounds);
}

// Works on any run of events that belongs to the descriptor, with no need for a whole recording.
EventStreamResult<ProtocolPlorimethEventOverlayProjection> project_event_overlay_over(
    const ValidatedEventStreamDescriptor& d, std::span<const EventRecord> events,
    const ProtocolPlorimethViewViewport& viewport, const ProtocolPlorimethEventOverlayFilter& filter,
    const ProtocolPlorimethEventOverlayBounds& bounds) {
    const std::uint64_t S = viewport.visible_start_us, E = viewport.visible_end_us;
    // Also ensures that the window's length, used as a divisor below, is not zero.
    if (S >= E) return invalid_view_projection("visible_start_us must be before visible_end_us");
    if (auto ok = check_overlay_filter(d, filter); !ok) return std::unexpected(std::move(ok.error()));

    auto target = event_stream_timeline_viewport_target(viewport);
    if (!target) return std::unexpected(target.error());
    // At least one bucket, so that B - 1 is a valid index: a target of 0 gives 1, and 10000 gives
    // 4096.
    const std::uint64_t B = std::min(std::max<std::uint64_t>(*target, 1), overlay_bucket_limit);
    // The caller can lower the cap but not raise it. Zero is accepted, and then all candidates are
    // counted as omitted.
    const std::uint64_t total_cap =
        bounds.max_markers && *bounds.max_markers < overlay_marker_limit ? *bounds.max_markers : overlay_marker_limit;

    ProtocolPlorimethEventOverlayProjection out;
    out.session_id = viewport.session_id;
    out.visible_start_us = S;
    out.visible_end_us = E;

    Candidates found;
    if (auto ok = gather_candidates(d, events, S, E, filter, found, out.matched_event_count); !ok)
        return std::unexpected(std::move(ok.error()));
    auto& candidates = found.list;
    // Arrival numbers are unique, so no two candidates compare equal and std::sort gives the same
    // order each time although it is not stable.
    auto by_time = [](const Candidate& a, const Candidate& b) {
        if (a.timestamp != b.timestamp) return a.timestamp < b.timestamp;
        return a.arrival < b.arrival;
    };
    // Recordings are nearly always in time order already; sorting a large
    // ordered list would only move memory.
    if (!std::is_sorted(candidates.begin(), candidates.end(), by_time))
        std::sort(candidates.begin(), candidates.end(), by_time);

    std::vector<std::uint64_t> per_bucket(B, 0);
    bool total_capped = false, bucket_capped = false;
    const std::uint64_t D = E - S;
    for (const auto& c : candidates) {
        // Scales the offset in the window to a bucket, multiplying in 128 bits before the
        // division. For a window of 1000 to 2000 with 4 buckets, time 1500 gives 500 * 4 / 1000 =
        // 2, and 1999 gives 3.
        unsigned __int128 product = (unsigned __int128)(c.timestamp - S) * B;
        if (product > UINT64_MAX) product = UINT64_MAX;
        const std::uint64_t bucket = std::min<std::uint64_t>(static_cast<std::uint64_t>(product) / D, B - 1);
        // The total cap is tested first, so once it is reached, later candidates count against it
        // even if their bucket is full as well.
        if (out.markers.size() >= total_cap) {
            total_capped = true;
        } else if (bounds.max_markers_per_bucket && per_bucket[bucket] >= *bounds.max_markers_per_bucket) {
            // A full bucket does not end the loop: later candidates may fall into buckets with
            // room.
            bucket_capped = true;
        } else {
            ++per_bucket[bucket];
            out.markers.push_back(overlay_marker(d, c, found.coalescing, bucket));
            continue;
        }
        // Each candidate is either drawn or counted here, so the two counts add up to the number
        // of candidates. A merged group counts once.
        ++out.omitted_marker_count;
        out.truncated = true;
    }
    // Compares the uncapped target, since B has already been limited.
    if (*target > overlay_bucket_limit) out.display_pressure.push_back("event_overlay_bucket_count_capped");
    // Added when the total cap was hit, and also when markers were left out for any reason while
    // the bucket count was capped.
    if (out.omitted_marker_count > 0 && (total_capped || *target > overlay_bucket_limit))
        out.display_pressure.push_back("event_overlay_marker_count_capped");
    if (bucket_capped) out.display_pressure.push_back("event_overlay_bucket_marker_count_capped");
    // The width saturates rather than wrapping to its low 32 bits.
    out.drawable_device_pixel_width = sample_stream::saturated_device_pixel_width(*target);
    // The bucket count is the capped number, while the width above comes from the uncapped target,
    // so the two can differ.
    out.bucket_count = static_cast<std::uint32_t>(B);
    out.emitted_marker_count = out.markers.size();
    return out;
}
