/*
 * Reads integer keys out of event payloads and adds lanes for keys that a show_by_key mapping does
 * not declare. expand_unmapped_key_lanes settles a lane prefix per mapping, gathers keys from the
 * events, the known list and the asked lane ids, then appends a lane per new key. Asked ids are
 * turned back into keys through the same prefix, so building and reading lane ids must stay in
 * step.
 */
#include "observation-core/event_stream/timeline_keys.h"

#include <charconv>
#include <climits>
#include <set>

#include "observation-core/common/encoding.h"
#include "protocol/codec/codec.h"

using ese = EventStreamError;

EventStreamResult<std::int64_t> extract_payload_scalar(std::span<const std::uint8_t> payload,
                                                       const ProtocolBehaviorTimelinePayloadScalarExtractor& x) {
    std::uint64_t end = 0;
    // Overflow is tested first, since a wrapped end could pass the bounds test below.
    if (__builtin_add_overflow(x.offset_bytes, std::uint64_t{x.width_bytes}, &end))
        return event_stream_failure(ese::OffsetOverflow{});
    if (end > payload.size())
        return event_stream_failure(
            ese::InvalidBehaviorTimelineMapping{"behavior timeline payload extractor exceeds record payload bounds"});
    // Unvalidated mappings may carry any width; nothing wider than the
    // key can be read.
    if (x.width_bytes > 8)
        return event_stream_failure(
            ese::InvalidBehaviorTimelineMapping{"behavior timeline payload extractor width is unsupported"});
    const unsigned w = x.width_bytes;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < w; ++i) {
        const std::uint64_t b = payload[x.offset_bytes + i];
        if (x.endian == ProtocolBehaviorTimelinePayloadEndian::little)
            v |= b << (8 * i);
        else
            v = v << 8 | b;
    }
    // Sign extension: the single byte 0xFE becomes -2 when signed and stays 254 otherwise. Width 8
    // needs none, and a shift by 64 bits would be undefined.
    if (x.is_signed && w > 0 && w < 8 && ((v >> (8 * w - 1)) & 1u)) v |= ~std::uint64_t{0} << (8 * w);
    return static_cast<std::int64_t>(v);
}

// The hash covers producer, group, position and source as JSON text, whose quoting keeps the
// fields apart. Moving a mapping to another position therefore changes its generated lane ids.
std::string generated_lane_prefix(const ValidatedEventStreamDescriptor& d,
                                  const ProtocolBehaviorTimelineEventMapping& m, std::uint64_t position) {
    const std::string identity = "[" + codec::write_json_text(d.producer_id) + "," +
                                 codec::write_json_text(static_cast<std::string>(m.group_id)) + "," +
                                 std::to_string(position) + "," + codec::write_json_text(m.source) + "]";
    return "behavior.unmapped." + sha256_hex(identity) + ".";
}

namespace {
// Accepts only the text std::to_string would write: 7 and -3 pass, while 07, -0 and 7x do not, so
// one key has one lane id.
std::optional<std::int64_t> canonical_key(std::string_view text) {
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    if (std::to_string(v) != text) return std::nullopt;
    return v;
}
}  // namespace

EventStreamResult<ExpandedMappings> expand_unmapped_key_lanes(const ValidatedEventStreamDescriptor& d,
                                                              std::span<const EventRecord> events,
                                                              const EventMappingList& mappings,
                                                              const std::optional<KnownMappingKeys>& known,
                                                              std::span<const std::string> asked) {
    bool any = false;
    for (const auto& m : mappings)
        any = any || m.unmapped_key_policy == ProtocolBehaviorTimelineUnmappedKeyPolicy::show_by_key;
    if (!any) return ExpandedMappings::borrowed(mappings);

    EventMappingList out = mappings;
    // These point into mappings, not out, whose lane vectors may reallocate as lanes are added.
    std::vector<const std::string*> declared_ids;
    for (const auto& m : mappings)
        for (const auto& lane : m.lanes) declared_ids.push_back(&lane.lane_id.text());

    for (std::size_t pos = 0; pos < out.size(); ++pos) {
        auto& m = out[pos];
        const auto* t = std::get_if<ProtocolBehaviorTimelineEventTransition>(&m.source.value);
        if (m.unmapped_key_policy != ProtocolBehaviorTimelineUnmappedKeyPolicy::show_by_key || t == nullptr) continue;
        const EventKindEntry* kind = d.kind_by_id(t->event_kind_id);
        if (kind == nullptr)
            return event_stream_failure(ese::InvalidBehaviorTimelineMapping{
                "behavior timeline references unknown event kind '" + t->event_kind_id + "'"});
        std::string prefix = generated_lane_prefix(d, mappings[pos], pos);
        // Each clash adds an underscore and restarts the scan, as the new prefix must also be
        // tested against ids already passed. The loop ends at the latest when the prefix outgrows
        // the longest declared id.
        for (bool clash = true; clash;) {
            clash = false;
            for (const auto* id : declared_ids)
                if (id->starts_with(prefix)) {
                    prefix.insert(prefix.begin(), '_');
                    clash = true;
                    break;
                }
        }
        // The ordered set drops repeats and makes lane order follow key value, not event order.
        std::set<std::int64_t> keys;
        for (const auto& e : events) {
            if (e.event_kind_index != kind->index) continue;
            auto key = extract_payload_scalar(e.payload, t->key);
            if (!key) return std::unexpected(key.error());
            keys.insert(*key);
        }
        if (known)
            for (const auto& [p, key] : *known)
                if (p == pos) keys.insert(key);
        // An asked id made of the prefix and 12 gives key 12 a lane even if no event carries it.
        for (const auto& id : asked)
            if (id.starts_with(prefix))
                if (auto key = canonical_key(std::string_view(id).substr(prefix.size()))) keys.insert(*key);

        // Starting at -1 gives the first lane of an empty mapping order 0; declared orders 0 and 3
        // make the new ones 4, 5 and so on.
        std::int32_t order = -1;
        std::set<std::int64_t> declared_values;
        for (const auto& lane : m.lanes) {
            order = std::max(order, lane.order);
            declared_values.insert(lane.value);
        }
        for (auto key : keys) {
            if (key == t->inactive_key || declared_values.contains(key)) continue;
            // Stays at INT32_MAX instead of overflowing, so further lanes share that order.
            order = order == INT32_MAX ? order : order + 1;
            ProtocolBehaviorTimelineLaneMapping lane;
            lane.lane_id = prefix + std::to_string(key);
            lane.name = std::to_string(key);
            lane.value = key;
            lane.order = order;
            m.lanes.push_back(std::move(lane));
        }
    }
    return ExpandedMappings::owned(std::move(out));
}
