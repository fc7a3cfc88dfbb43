/*
 * Admits decoded event chunks into an in-memory recording while keeping counters, warnings and the
 * byte limit consistent. Streams without views go straight to retention, where a rolling window
 * evicts whole chunks from the front. Streams with views carry one sequenced packet per chunk;
 * each packet is checked against its view, replaces or extends the view's live packets, and is
 * stored only if storage is enabled. Loading a session runs the same admission chunk by chunk, and
 * the time extent is read from whichever list holds the events.
 */
#include "observation-core/event_stream/recording.h"

#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/timeline_mapping_validation.h"
#include "observation-core/event_stream/scene_documents.h"

using ese = EventStreamError;

namespace {

constexpr std::string_view overwrite_code = "event_stream_rolling_window_overwriting";
constexpr std::string_view overwrite_message = "event-stream rolling recording window is overwriting older events";

// The counted set of sequences that `events` and `view_packets` hold.  Only
// a sequence whose count drops to zero can leave `packet_dependencies`, so
// pruning visits just those instead of rescanning both lists per packet.
void count_live(EventStreamRecording& r, const EventRecord& e) {
    if (e.sequence && r.descriptor.has_views()) ++r.live_packet_sequences[*e.sequence];
}
void uncount_live(EventStreamRecording& r, const EventRecord& e) {
    if (!e.sequence || !r.descriptor.has_views()) return;
    auto it = r.live_packet_sequences.find(*e.sequence);
    if (it == r.live_packet_sequences.end()) return;
    // A packet can be held by both lists and then counts twice, so leaving one of them does not
    // free its sequence. The sequence is queued rather than erased from the dependencies here;
    // prune_packet_dependencies does that later.
    if (--it->second == 0) {
        r.live_packet_sequences.erase(it);
        r.dead_packet_sequences.push_back(*e.sequence);
    }
}

// Bytes and live counts are given back before the entries are erased, since both are read from
// them. The two counts are clamped separately because a chunk may hold several events or none.
void drop_oldest(EventStreamRecording& r, std::size_t chunks, std::size_t events) {
    chunks = std::min(chunks, r.retained_chunks.size());
    events = std::min(events, r.events.size());
    for (std::size_t i = 0; i < chunks; ++i) r.retained_body_bytes -= r.retained_chunks[i].body.size();
    r.retained_chunks.erase(r.retained_chunks.begin(), r.retained_chunks.begin() + chunks);
    for (std::size_t i = 0; i < events; ++i) uncount_live(r, r.events[i]);
    r.events.erase(r.events.begin(), r.events.begin() + events);
}

void add_dropped(EventStreamRecording& r, std::uint64_t n, bool limit, bool overwritten) {
    r.dropped_event_count = saturating_add(r.dropped_event_count, n);
    if (limit) r.limit_dropped_event_count = saturating_add(r.limit_dropped_event_count, n);
    if (overwritten) r.overwritten_event_count = saturating_add(r.overwritten_event_count, n);
}

// Stores one decoded chunk under the byte limit, or refuses it and counts its events as dropped.
// forced_drop is the number of oldest entries to remove, used for both chunks and events, so it
// requires one event per chunk. allow_rolling lets the byte-based eviction run afterwards.
EventStreamResult<void> retain(EventStreamRecording& r, EventChunk chunk, std::vector<EventRecord> events,
                               std::size_t forced_drop, bool allow_rolling) {
    const std::uint64_t n = events.size();
    const std::uint64_t limit = effective_recording_limit(r.options);
    const std::uint64_t body = chunk.body.size();
    // Sequences are tracked before any limit check, so a refused chunk still moves the last
    // sequence forward and its events are not reported later as transport loss.
    track_producer_sequences(r, events);
    if (r.options.limit_enforced && body > limit) {
        add_dropped(r, n, true, false);
        record_recording_warning(r, "event_stream_recording_chunk_exceeds_limit",
                                 "event-stream recording limit is smaller than the incoming event chunk");
        return event_stream_failure(ese::RecordingLimitBelowChunkSize{limit, body});
    }
    // Without a rolling window the recording stops instead of overwriting: limit 100 with 80 bytes
    // held refuses a body of 30, because the total would be 110.
    if (r.options.limit_enforced && !r.options.rolling_window) {
        std::uint64_t total = 0;
        if (__builtin_add_overflow(recording_byte_size(r), body, &total))
            return event_stream_failure(ese::TimestampOverflow{});
        if (total > limit) {
            add_dropped(r, n, true, false);
            record_recording_warning(r, "event_stream_recording_limit_reached",
                                     "event-stream recording reached the selected limit");
            r.limit_reached = true;
            return event_stream_failure(ese::RecordingLimitReached{total, limit});
        }
    }
    r.last_timestamp = events.empty() ? std::nullopt : std::optional(events.back().timestamp);
    if (__builtin_add_overflow(r.accepted_event_count, n, &r.accepted_event_count))
        return event_stream_failure(ese::TimestampOverflow{});
    // Counting has to come before the move, while the event still belongs to this loop.
    for (auto& e : events) {
        count_live(r, e);
        r.events.push_back(std::move(e));
    }
    r.retained_body_bytes += body;
    r.retained_chunks.push_back(std::move(chunk));
    // The new entry is already appended, but the drop works from the front and
    // trim_dependency_groups returns less than the number of entries including the new one, so the
    // new packet stays.
    if (forced_drop > 0) {
        drop_oldest(r, forced_drop, forced_drop);
        add_dropped(r, forced_drop, false, true);
        record_recording_warning(r, overwrite_code, overwrite_message);
    }
    // Streams with views pass false here: eviction by bytes alone could leave a view starting on a
    // delta.
    if (allow_rolling && r.options.limit_enforced && r.options.rolling_window) evict_rolling_window(r);
    return {};
}

}  // namespace

std::uint64_t recording_byte_size(const EventStreamRecording& r) { return r.retained_body_bytes; }

// Updates flag counts and gap detection for a run of events in arrival order. Events without a
// sequence still count their flags but do not touch the gap state.
void track_producer_sequences(EventStreamRecording& r, std::span<const EventRecord> events) {
    for (const auto& e : events) {
        for (auto flag : e.flag_indexes)
            if (const auto* f = r.descriptor.flag_by_index(flag))
                r.producer_event_flag_counts[f->id] = saturating_add(r.producer_event_flag_counts[f->id], 1);
        if (!e.sequence) continue;
        const std::uint64_t s = *e.sequence;
        // After sequence 5, sequence 9 adds 9 - 5 - 1 = 3 lost events. A repeated or lower
        // sequence adds nothing, and the comparison also keeps the subtraction from wrapping.
        if (r.last_producer_sequence && s > *r.last_producer_sequence && s - *r.last_producer_sequence > 1) {
            r.transport_loss_count = saturating_add(r.transport_loss_count, s - *r.last_producer_sequence - 1);
            record_recording_warning(r, "transport_loss", "event-stream producer sequence has a gap");
        }
        r.last_producer_sequence = s;
    }
}

void evict_rolling_window(EventStreamRecording& r) {
    const std::uint64_t limit = effective_recording_limit(r.options);
    // Whole chunks go, oldest first, until the rest fits: limit 100 with bodies 40, 40 and 30
    // drops the first and leaves 70. In retain the newest chunk survives, because a body above the
    // limit was refused earlier.
    while (recording_byte_size(r) > limit && !r.retained_chunks.empty()) {
        const std::uint64_t count = r.retained_chunks.front().record_count;
        drop_oldest(r, 1, static_cast<std::size_t>(std::min<std::uint64_t>(count, r.events.size())));
        add_dropped(r, count, false, true);
        record_recording_warning(r, overwrite_code, overwrite_message);
    }
}

// Each code is recorded once per recording, with the message of its first occurrence, so repeated
// evictions do not grow the list.
void record_recording_warning(EventStreamRecording& r, std::string_view code, std::string_view message) {
    for (const auto& w : r.warnings)
        if (w.code == code) return;
    r.warnings.push_back({std::string(code), std::string(message)});
}

void prune_packet_dependencies(EventStreamRecording& r) {
    // The live set is checked again because a queued sequence may have been counted anew since it
    // was queued.
    for (auto s : r.dead_packet_sequences)
        if (!r.live_packet_sequences.contains(s)) r.packet_dependencies.erase(s);
    r.dead_packet_sequences.clear();
}

// Searches from the back, so the first match is the newest packet of the view. The pointer goes
// into view_packets and must not be used after that list changes.
const EventRecord* latest_view_packet(const EventStreamRecording& r, const std::string& view_id) {
    for (auto it = r.view_packets.rbegin(); it != r.view_packets.rend(); ++it) {
        const auto role = map_view_packet(r.descriptor, *it);
        if (role.view_id && *role.view_id == view_id) return &*it;
    }
    return nullptr;
}

EventStreamResult<std::uint64_t> retained_view_payload_bytes(const EventStreamRecording& r, const EventRecord& packet,
                                                             const ViewPacketRole& role) {
    std::uint64_t total = packet.payload.size();
    for (const auto& e : r.view_packets) {
        // A key replaces the packets of its own view, so those are left out. If A holds 60 bytes
        // and B holds 20, a 40-byte key for A gives 60, while a 5-byte delta for A gives 85.
        if (role.kind == ViewPacketKind::key) {
            const auto other = map_view_packet(r.descriptor, e);
            if (other.view_id && *other.view_id == *role.view_id) continue;
        }
        if (__builtin_add_overflow(total, e.payload.size(), &total)) return event_stream_failure(ese::OffsetOverflow{});
    }
    return total;
}

void remove_view_packets_of_view(EventStreamRecording& r, const std::string& view_id) {
    std::vector<EventRecord> kept;
    kept.reserve(r.view_packets.size());
    for (auto& e : r.view_packets) {
        const auto role = map_view_packet(r.descriptor, e);
        // The removed packets are uncounted in place and only the others are moved, so the order
        // of the remaining packets is kept.
        if (role.view_id && *role.view_id == view_id)
            uncount_live(r, e);
        else
            kept.push_back(std::move(e));
    }
    r.view_packets = std::move(kept);
}

std::vector<std::uint64_t> collect_retained_chunk_sizes(const EventStreamRecording& r) {
    std::vector<std::uint64_t> sizes;
    sizes.reserve(r.retained_chunks.size());
    for (const auto& c : r.retained_chunks) sizes.push_back(c.body.size());
    return sizes;
}

// Decodes a chunk and admits it, or returns the reason for refusal. For streams with views, the
// checks up to the dependency group limit run before view_packets or the key map change, so a
// packet refused by them leaves the live view state as it was.
EventStreamResult<void> admit_event_chunk(EventStreamRecording& r, EventChunk chunk) {
    auto decoded = decode_event_chunk_body(r.descriptor, r.last_timestamp, chunk);
    if (!decoded) return std::unexpected(decoded.error());
    auto& events = *decoded;
    if (!r.descriptor.has_views()) {
        // With history off, only the counters, the last sequence and the last timestamp move on;
        // neither the chunk nor its events are kept.
        if (!r.history_enabled) {
            track_producer_sequences(r, events);
            r.last_timestamp = events.empty() ? std::nullopt : std::optional(events.back().timestamp);
            r.accepted_event_count = saturating_add(r.accepted_event_count, events.size());
            return {};
        }
        return retain(r, std::move(chunk), std::move(events), 0, true);
    }

    if (events.size() != 1 || !events[0].sequence)
        return invalid_view_projection("timed_raster requires one sequenced packet per event chunk");
    const EventRecord& packet = events[0];
    const std::uint64_t seq = *packet.sequence;
    if (!r.descriptor.scene_views.empty()) {
        if (const auto* kind = r.descriptor.kind_by_index(packet.event_kind_index))
            for (const auto& scene : r.descriptor.scene_views)
                if (scene.frame_event_kind_id == kind->id) {
                    if (auto f = validate_scene_frame_document(scene, packet.payload); !f) return f;
                    break;
                }
    }
    // The newest live packet gives the last sequence seen over all views. The producer counter is
    // just the fallback while no view packet is held.
    const std::optional<std::uint64_t> previous =
        r.view_packets.empty() ? r.last_producer_sequence : r.view_packets.back().sequence;
    if (previous && seq <= *previous) return invalid_view_projection("timed_raster packet sequence must increase");
    const ViewPacketRole role = map_view_packet(r.descriptor, packet);
    if (role.kind == ViewPacketKind::unmapped) return invalid_view_projection("unmapped timed_raster packet");
    const std::string& view_id = *role.view_id;
    // Timestamps are compared here within one view only. A view with no live packet has nothing a
    // delta could build on, so it must open with a key.
    if (const EventRecord* latest = latest_view_packet(r, view_id)) {
        if (packet.timestamp <= latest->timestamp)
            return invalid_view_projection("timed_raster presentation timestamps must increase");
    } else if (role.kind != ViewPacketKind::key) {
        return invalid_view_projection("timed_raster must begin with a key packet");
    }
    const std::uint64_t limit = effective_recording_limit(r.options);
    auto group_bytes = retained_view_payload_bytes(r, packet, role);
    if (!group_bytes) return std::unexpected(group_bytes.error());
    // Checked even when the limit is not enforced: a dependency group that
    // cannot be held at all can never be played back from its key.
    if (*group_bytes > limit) {
        if (r.storage_enabled) r.limit_reached = true;
        return event_stream_failure(ese::RecordingLimitBelowDependencyGroup{limit});
    }
    if (role.kind == ViewPacketKind::key) remove_view_packets_of_view(r, view_id);
    // A gap may have lost a packet of any view, so all known keys are forgotten. After 7, a delta
    // with sequence 9 gets an empty dependency. The clear must come before the next line, or an
    // arriving key would forget itself.
    if (previous && seq != *previous + 1) r.view_key_sequences.clear();
    if (role.kind == ViewPacketKind::key) r.view_key_sequences[view_id] = seq;
    auto key = r.view_key_sequences.find(view_id);
    // A key depends on its own sequence, and a delta on the latest key of its view since the last
    // gap.
    r.packet_dependencies[seq] = key == r.view_key_sequences.end() ? std::nullopt : std::optional(key->second);
    r.view_packets.push_back(packet);
    count_live(r, r.view_packets.back());
    // Runs after the new packet is counted. Sequences freed later by retain stay queued until the
    // next prune.
    prune_packet_dependencies(r);

    if (!r.storage_enabled) {
        track_producer_sequences(r, events);
        r.last_timestamp = packet.timestamp;
        r.accepted_event_count = saturating_add(r.accepted_event_count, 1);
        return {};
    }
    // The live view already holds this packet at this point; only storing it is refused.
    if (r.limit_reached) return event_stream_failure(ese::RecordingLimitReached{recording_byte_size(r), limit});
    std::size_t forced = 0;
    if (r.options.limit_enforced && r.options.rolling_window) {
        const auto sizes = collect_retained_chunk_sizes(r);
        auto trim = trim_dependency_groups(r.descriptor, r.events, sizes, packet, chunk.body.size(), limit);
        if (!trim) {
            if (std::holds_alternative<ese::RecordingLimitBelowDependencyGroup>(trim.error().value)) {
                r.limit_reached = true;
                record_recording_warning(
                    r, "raster_dependency_group_exceeds_limit",
                    "recording cannot retain the current raster dependency group within its byte limit");
            }
            return std::unexpected(trim.error());
        }
        forced = *trim;
    }
    // packet refers into events, so it must not be read after this move.
    return retain(r, std::move(chunk), std::move(events), forced, false);
}

EventStreamResult<EventStreamRecording> load_event_stream_recording(const ProtocolEventStreamInspectionSession& s,
                                                                    std::optional<std::size_t>* refused_chunk) {
    auto recording = new_event_stream_recording(convert_event_stream_descriptor_from_protocol(s.descriptor),
                                                {event_stream_loader_limit_bytes, false, false}, s.behavior_timeline);
    if (!recording) return recording;
    for (std::size_t i = 0; i < s.chunks.size(); ++i) {
        auto chunk = decode_protocol_event_chunk(s.chunks[i]);
        if (chunk) {
            // An admission error is moved into chunk, so decoding and admission failures leave
            // through the same exit below.
            if (auto admitted = admit_event_chunk(*recording, std::move(*chunk)); !admitted)
                chunk = std::unexpected(std::move(admitted.error()));
        }
        if (!chunk) {
            if (refused_chunk) *refused_chunk = i;
            return std::unexpected(std::move(chunk.error()));
        }
    }
    return recording;
}

std::optional<EventStreamTimeExtent> event_stream_recording_time_extent(const EventStreamRecording& r) {
    const bool views = r.descriptor.has_views();
    // With storage off, a stream with views keeps nothing in events, so the live packets supply
    // the extent.
    const auto& list = views && !r.storage_enabled ? r.view_packets : r.events;
    if (list.empty()) return std::nullopt;
    if (views) return EventStreamTimeExtent{list.front().timestamp, saturating_add(list.back().timestamp, 1)};
    // Events need not be in time order here: timestamps 10, 30 and 20 give [10, 31). The added 1
    // makes the exclusive end cover the last event.
    std::uint64_t lo = UINT64_MAX, hi = 0;
    for (const auto& e : list) {
        lo = std::min(lo, e.timestamp);
        hi = std::max(hi, e.timestamp);
    }
    return EventStreamTimeExtent{lo, saturating_add(hi, 1)};
}

ProtocolEventStreamDescriptor convert_event_stream_recording_descriptor_to_protocol(const EventStreamRecording& r) {
    return convert_validated_event_stream_descriptor_to_protocol(r.descriptor);
}
