/*
 * Checks that a descriptor's event kinds map cleanly onto raster views, classifies single packets
 * as key or delta of a view, and works out how far a bounded recording has to be cut. The cut
 * relies on the classification: a delta is useless without an earlier key of the same view, so the
 * start moves forward until no view begins on a delta. Nothing here changes the recording; the
 * caller applies the returned count.
 */
#include "observation-core/event_stream/raster_views.h"

#include <unordered_set>

#include "protocol/common/validated_text.h"

using ese = EventStreamError;

EventStreamResult<void> validate_raster_views(const ValidatedEventStreamDescriptor& d) {
    if (d.views.empty()) return {};
    if (d.timebase.timestamp_unit != "us")
        return invalid_view_projection("timed_raster timestamps must use microseconds");
    std::unordered_set<std::string> view_ids;
    std::unordered_set<std::uint64_t> claimed;
    for (const auto& view : d.views) {
        if (!view_ids.insert(view.view_id).second || !has_non_whitespace(view.display_name) ||
            !has_non_whitespace(view.codec) || view.coded_width == 0 || view.coded_height == 0)
            return invalid_view_projection(
                "timed_raster view requires unique identity, name and decoder configuration");
        // The key kind is claimed before the delta kind is checked, so a view that names one kind
        // for both roles is refused, as is a kind shared between two views.
        for (const std::string* kind_id : {&view.key_event_kind_id, &view.delta_event_kind_id}) {
            const EventKindEntry* kind = d.kind_by_id(*kind_id);
            if (kind == nullptr) return invalid_view_projection("timed_raster references an unknown event kind");
            const auto* variable =
                std::get_if<ProtocolEventStreamPayloadLayoutVariableBytes>(&kind->payload_layout.value);
            if (claimed.contains(kind->index) || kind->presence_bitset_bits < 3 ||
                kind->event_kind_role != ProtocolEventStreamEventKindRole::structural || variable == nullptr ||
                variable->max_size == 0)
                return invalid_view_projection(
                    "timed_raster kinds require distinct variable payloads and producer sequence presence");
            claimed.insert(kind->index);
        }
    }
    // The claimed indexes are distinct, so equal sizes mean that no event kind is left without a
    // view.
    if (claimed.size() != d.event_kinds.size())
        return invalid_view_projection("a timed_raster stream must map every event kind to a raster view");
    return {};
}

ViewPacketRole map_view_packet(const ValidatedEventStreamDescriptor& d, const EventRecord& event) {
    const EventKindEntry* kind = d.kind_by_index(event.event_kind_index);
    if (kind == nullptr) return {};
    // Scene frames count as keys because each one stands alone. Admission therefore replaces the
    // previous frame of that scene instead of stacking them.
    for (const auto& scene : d.scene_views)
        if (scene.frame_event_kind_id == kind->id) return {ViewPacketKind::key, &scene.view_id.text()};
    for (const auto& view : d.views) {
        if (view.key_event_kind_id == kind->id) return {ViewPacketKind::key, &view.view_id.text()};
        if (view.delta_event_kind_id == kind->id) return {ViewPacketKind::delta, &view.view_id.text()};
    }
    return {};
}

EventStreamResult<std::size_t> trim_dependency_groups(const ValidatedEventStreamDescriptor& d,
                                                      std::span<const EventRecord> retained,
                                                      std::span<const std::uint64_t> sizes, const EventRecord& packet,
                                                      std::uint64_t packet_size, std::uint64_t limit) {
    if (retained.size() != sizes.size())
        return invalid_view_projection("timed_raster chunk/record index is inconsistent");
    const std::size_t n = retained.size() + 1;
    // Positions 0 to retained.size() - 1 are the stored entries, and the last position is the
    // arriving packet, so the walks below treat them as one list.
    auto entry = [&](std::size_t i) -> const EventRecord& { return i < retained.size() ? retained[i] : packet; };
    auto size_at = [&](std::size_t i) { return i < sizes.size() ? sizes[i] : packet_size; };

    std::uint64_t total = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (__builtin_add_overflow(total, size_at(i), &total)) return event_stream_failure(ese::OffsetOverflow{});
    // First cut by bytes alone, oldest first. If even the arriving packet has to go, start reaches
    // n and the call fails at the end.
    std::size_t start = 0;
    while (total > limit && start < n) total -= size_at(start++);
    if (total > limit) start = n;

    // Roles once: the walks below revisit entries.
    std::vector<ViewPacketRole> roles(n);
    for (std::size_t i = 0; i < n; ++i) roles[i] = map_view_packet(d, entry(i));

    // Moving the start to repair one view can cut off the key of another, so the scan repeats
    // until a pass finds no orphaned delta. Each repair moves start past the delta it found, so
    // the loop ends.
    for (bool changed = true; changed && start < n;) {
        changed = false;
        std::unordered_set<std::string_view> seen;
        std::optional<std::size_t> stop;
        for (std::size_t i = start; i < n; ++i) {
            const auto& role = roles[i];
            if (role.kind == ViewPacketKind::unmapped) return invalid_view_projection("unmapped timed_raster record");
            const bool known = seen.contains(*role.view_id);
            seen.insert(*role.view_id);
            if (role.kind == ViewPacketKind::delta && !known) {
                stop = i;
                break;
            }
        }
        if (!stop) break;
        const std::string& view = *roles[*stop].view_id;
        std::optional<std::size_t> next_key;
        for (std::size_t i = *stop + 1; i < n; ++i)
            if (roles[i].kind == ViewPacketKind::key && *roles[i].view_id == view) {
                next_key = i;
                break;
            }
        // With A-key, A-delta, A-delta, A-key, A-delta of 10 bytes each and a limit of 45, the
        // byte cut gives start = 1. Entry 1 is an orphaned delta and the next key is at 3, so
        // start becomes 3.
        if (next_key) {
            start = *next_key;
        } else {
            // This view has no later key, so all its entries must go. If the arriving packet
            // belongs to it, start becomes n and the cut is refused.
            std::size_t last = *stop;
            for (std::size_t i = *stop; i < n; ++i)
                if (roles[i].kind != ViewPacketKind::unmapped && *roles[i].view_id == view) last = i;
            start = last + 1;
        }
        changed = true;
    }
    if (start < n) return start;
    return event_stream_failure(ese::RecordingLimitBelowDependencyGroup{limit});
}
