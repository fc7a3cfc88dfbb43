// Event-stream artifacts: "descriptor.json", "behavior-timeline.json", the
// packed event batches in one body file, "chunks/packed-index.json.gz" and
// "chunks/behavior-state-index.json.gz".  Before anything is written the
// chunks are admitted by the stream core as the replay will admit them, so
// the builder cannot leave a stream that the viewer refuses.

#include <algorithm>
#include <map>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/timeline_keys.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "protocol/codec/codec.h"
#include "tools/recording_fixture/fixture_writers.h"

namespace recording_fixture {

namespace fs = std::filesystem;

namespace {

// Seven bits go into each byte, lowest first, with the top bit set while more bytes follow, so 5
// takes one byte and 300 becomes AC 02. Kind indexes, time deltas, lengths and sequence numbers
// are written this way, and a reader finds the end of each without a stored width.
void append_leb128(std::vector<std::uint8_t>& out, std::uint64_t v) { write_leb128_u64(out, v); }

// Writes the lowest byte first at a width the caller fixes: 0x0102 in two bytes becomes 02 01.
// From the ninth byte on zeros are written, because shifting a 64-bit value by 64 or more is
// undefined; a bitset field may thus be wider than the value that fills it.
void append_le(std::vector<std::uint8_t>& out, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(i < 8 ? (v >> (8 * i)) & 0xFF : 0));
}

// Appends one event in the order a reader has to consume it: kind index, presence bits, source,
// flags, payload, sequence, auxiliary value. Whatever the kind already settles is left out of the
// bytes, so they can only be read with the same descriptor. On an error out may hold part of the
// event; encode_event_batch then gives up the whole batch.
std::expected<void, std::string> encode_event(const ValidatedEventStreamDescriptor& d, const EventRecord& e,
                                              std::vector<std::uint8_t>& out) {
    const EventKindEntry* kind = d.kind_by_index(e.event_kind_index);
    if (kind == nullptr) return std::unexpected("no event kind has index " + std::to_string(e.event_kind_index));
    const std::string where = "event of kind '" + kind->id + "': ";
    append_leb128(out, e.event_kind_index);

    // One bit announces each part that may be missing: 1 the source, 2 the flags, 4 the sequence,
    // 8 the auxiliary value. A required source sets no bit, since the kind already says it is
    // there. An event with flags and a sequence but no optional source or auxiliary value gets 6.
    std::uint64_t presence = 0;
    const bool source_written = kind->source_policy == ProtocolEventStreamSourcePolicy::required ||
                                (kind->source_policy == ProtocolEventStreamSourcePolicy::optional && e.source_index);
    if (kind->source_policy == ProtocolEventStreamSourcePolicy::required && !e.source_index)
        return std::unexpected(where + "its kind requires a source");
    if (kind->source_policy == ProtocolEventStreamSourcePolicy::none && e.source_index)
        return std::unexpected(where + "its kind has no source");
    if (kind->source_policy == ProtocolEventStreamSourcePolicy::optional && e.source_index) presence |= 1;
    if (!e.flag_indexes.empty()) presence |= 2;
    if (e.sequence) presence |= 4;
    if (e.auxiliary_value) presence |= 8;
    // A kind with 3 presence bits can announce 0 to 7, so an auxiliary value, 8 >> 3 = 1, is
    // refused instead of being written unannounced. With 0 bits no announced part is possible. The
    // test for 64 comes first because a shift by the full width is undefined.
    if (kind->presence_bitset_bits < 64 && (presence >> kind->presence_bitset_bits) != 0)
        return std::unexpected(where + "its kind's presence bits cannot announce what it carries");
    // The field is rounded up to whole bytes: 3 or 8 bits take one byte, 9 take two, and 0 take
    // none at all.
    append_le(out, presence, (kind->presence_bitset_bits + 7u) / 8u);

    // The policy checks above guarantee that a source index is set whenever this is true, which
    // the dereferences below rely on.
    if (source_written) {
        if (d.source_by_index(*e.source_index) == nullptr)
            return std::unexpected(where + "no source has index " + std::to_string(*e.source_index));
        append_leb128(out, *e.source_index);
    }
    if (presence & 2) {
        // The number of flags the descriptor declares, not the number this event carries, picks
        // the form and width. Up to 64 give a bitset: with three declared, flags 0 and 2 become
        // the single byte 5. Beyond 64 a count and the indexes follow. A flag listed twice merges
        // in the bitset but is repeated in the list.
        const std::size_t declared = d.event_flags.size();
        for (std::uint64_t f : e.flag_indexes)
            if (d.flag_by_index(f) == nullptr) return std::unexpected(where + "no flag has index " + std::to_string(f));
        if (declared > 64) {
            append_leb128(out, e.flag_indexes.size());
            for (std::uint64_t f : e.flag_indexes) append_leb128(out, f);
        } else {
            std::uint64_t bits = 0;
            for (std::uint64_t f : e.flag_indexes) bits |= std::uint64_t{1} << f;
            append_le(out, bits, std::max<std::size_t>(1, (declared + 7) / 8));
        }
    }
    // Only the variable layouts store a length. For the others the kind gives the size, so a
    // payload of any other size must be refused here: a reader would take the wrong number of
    // bytes and misread everything after it.
    const auto& layout = kind->payload_layout.value;
    const std::uint64_t size = e.payload.size();
    if (std::holds_alternative<ProtocolEventStreamPayloadLayoutNone>(layout)) {
        if (size) return std::unexpected(where + "its kind carries no payload");
    } else if (std::holds_alternative<ProtocolEventStreamPayloadLayoutFixedBytes>(layout) ||
               std::holds_alternative<ProtocolEventStreamPayloadLayoutFixedFields>(layout)) {
        if (size != event_kind_payload_size(kind->payload_layout))
            return std::unexpected(where + "the payload is not of its kind's fixed size");
    } else {
        if (size > event_kind_payload_size(kind->payload_layout))
            return std::unexpected(where + "the payload exceeds its kind's largest size");
        append_leb128(out, size);
    }
    out.insert(out.end(), e.payload.begin(), e.payload.end());
    // These two follow the payload without a marker of their own; presence bits 4 and 8 are what
    // tell a reader to expect them.
    if (e.sequence) append_leb128(out, *e.sequence);
    if (e.auxiliary_value) append_leb128(out, *e.auxiliary_value);
    return {};
}

// Cuts one chunk's bytes out of the shared body and carries them as hex text. The offset and
// length in ref must lie within body, as subspan does not check them.
ProtocolEventStreamChunk protocol_chunk(const RuntimeEventStreamPackedChunkRef& ref,
                                        const std::vector<std::uint8_t>& body) {
    ProtocolEventStreamChunk chunk;
    chunk.metadata = ref.metadata;
    chunk.body_hex = hex_encode_bytes(std::span(body).subspan(ref.body_offset, ref.body_len));
    return chunk;
}

}  // namespace

// Stores each time as the distance from the one before, starting at base_timestamp: base 1000 with
// events at 1000, 1040 and 1040 gives 0, 40, 0. Equal times are allowed. An earlier one is
// refused, also when it is the first and lies before the base, because the unsigned subtraction
// would wrap. No events give an empty batch.
std::expected<std::vector<std::uint8_t>, std::string> encode_event_batch(const ValidatedEventStreamDescriptor& d,
                                                                         std::uint64_t base_timestamp,
                                                                         std::span<const EventRecord> events) {
    std::vector<std::uint8_t> out;
    std::uint64_t running = base_timestamp;
    for (const auto& e : events) {
        if (e.timestamp < running) return std::unexpected(std::string("event times must not go back"));
        append_leb128(out, e.timestamp - running);
        running = e.timestamp;
        if (auto ok = encode_event(d, e, out); !ok) return std::unexpected(ok.error());
    }
    return out;
}

// Runs through the events once and records what is open at every chunk boundary, so that the state
// there is known without going back to earlier chunks. N chunks give N + 1 snapshots, the last one
// after the final chunk. chunk_sequences runs parallel to chunks.
std::expected<RuntimeEventStreamBehaviorStateIndex, std::string> compute_behavior_state_index(
    const ValidatedEventStreamDescriptor& d, const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings,
    const std::vector<std::vector<EventRecord>>& chunks, const std::vector<std::uint64_t>& chunk_sequences) {
    // Per mapping, what is open: the transition's current key, or the
    // begin/end keys that have begun and not ended.  A running context's
    // lanes follow its transitions, and the context itself also restarts
    // when only the nesting depth changes, so both are kept for it.
    struct Open {
        // Never the transition's inactive key, as that one closes the entry instead.
        std::int64_t key;
        std::uint64_t start;
        // Reported only for running contexts; the snapshot of a plain transition leaves it out.
        std::uint32_t depth;
    };
    std::vector<std::optional<Open>> current(mappings.size());
    std::vector<std::optional<Open>> context(mappings.size());
    // The open keys of a begin/end mapping with their start times. Several can be open at once,
    // and the ordered map makes a snapshot list them by ascending key.
    std::vector<std::map<std::int64_t, std::uint64_t>> begun(mappings.size());
    RuntimeEventStreamBehaviorStateIndex index;
    index.format_id = "runtime.event_stream_behavior_state_snapshots";
    index.format_version = 2;
    const auto snapshot = [&](std::uint64_t boundary) {
        RuntimeEventStreamBehaviorStateBoundarySnapshot s;
        s.boundary_chunk_index = boundary;
        // The boundary after the last chunk has no next chunk, so its sequence stays unset.
        if (boundary < chunk_sequences.size()) s.next_chunk_sequence = chunk_sequences[boundary];
        for (std::uint64_t m = 0; m < mappings.size(); ++m) {
            if (const auto& o = current[m]) s.state.event_transition_states.push_back({m, o->key, o->start});
            if (const auto& o = context[m]) s.state.running_context_states.push_back({m, o->key, o->start, o->depth});
            for (const auto& [key, start] : begun[m]) s.state.event_begin_end_states.push_back({m, key, start});
        }
        index.boundary_snapshots.push_back(std::move(s));
    };
    // The snapshot comes before the chunk's events are applied, so snapshot c covers chunks 0 to c
    // - 1 and the first one is empty. The loop runs one past the last chunk to record the final
    // boundary.
    for (std::size_t c = 0; c <= chunks.size(); ++c) {
        snapshot(c);
        if (c == chunks.size()) break;
        for (const auto& e : chunks[c]) {
            for (std::size_t m = 0; m < mappings.size(); ++m) {
                const auto& mapping = mappings[m];
                if (const auto* t = std::get_if<ProtocolBehaviorTimelineEventTransition>(&mapping.source.value)) {
                    const EventKindEntry* kind = d.kind_by_id(t->event_kind_id);
                    // A mapping that names a kind the descriptor lacks matches no event and stays
                    // closed throughout.
                    if (kind == nullptr || kind->index != e.event_kind_index) continue;
                    auto key = extract_payload_scalar(e.payload.span(), t->key);
                    if (!key) return std::unexpected(debug_text(key.error()));
                    std::uint32_t depth = 0;
                    if (mapping.running_context) {
                        auto n = extract_payload_scalar(e.payload.span(), mapping.running_context->nesting_depth);
                        // The extractor yields a signed 64-bit number, so the range is checked
                        // before it is narrowed; 0 to 4294967295 pass.
                        if (!n || *n < 0 || *n > static_cast<std::int64_t>(UINT32_MAX))
                            return std::unexpected(std::string("a running context event has no valid nesting depth"));
                        depth = static_cast<std::uint32_t>(*n);
                    }
                    // A repeated key leaves the entry and its start time alone. With key 1 at time
                    // 100, depth 0, and again at 150, depth 1, current keeps the start 100 while
                    // context restarts at 150. Keys without a lane are followed too; only the
                    // inactive key closes.
                    const auto follow = [&](std::optional<Open>& open, bool by_depth) {
                        if (open && open->key == *key && (!by_depth || open->depth == depth)) return;
                        if (*key != t->inactive_key)
                            open = Open{*key, e.timestamp, depth};
                        else
                            open.reset();
                    };
                    follow(current[m], false);
                    if (mapping.running_context) follow(context[m], true);
                } else {
                    const auto& be = std::get<ProtocolBehaviorTimelineEventBeginEnd>(mapping.source.value);
                    const EventKindEntry* begin = d.kind_by_id(be.begin_event_kind_id);
                    const EventKindEntry* end = d.kind_by_id(be.end_event_kind_id);
                    // Begin is tested first, so if a mapping names the same kind for both ends,
                    // its events count as begins.
                    const bool is_begin = begin && begin->index == e.event_kind_index;
                    if (!is_begin && !(end && end->index == e.event_kind_index)) continue;
                    auto key = extract_payload_scalar(e.payload.span(), be.key);
                    if (!key) return std::unexpected(debug_text(key.error()));
                    // Keys that no lane shows open nothing, unless the
                    // mapping shows every key as a lane of its own.
                    const bool shown =
                        mapping.unmapped_key_policy == ProtocolBehaviorTimelineUnmappedKeyPolicy::show_by_key ||
                        std::any_of(mapping.lanes.begin(), mapping.lanes.end(),
                                    [&](const auto& l) { return l.value == *key; });
                    if (!shown) continue;
                    // A second begin for an open key replaces its start time, and an end whose key
                    // is not open changes nothing.
                    if (is_begin)
                        begun[m][*key] = e.timestamp;
                    else
                        begun[m].erase(*key);
                }
            }
        }
    }
    return index;
}

// Encodes the chunks into one body, checks the result, writes the files and returns the manifest
// for the caller to store. The order matters: encoding needs the validated descriptor, and the
// checks need the finished index and body.
Written write_event_artifact(const fs::path& root, const std::string& id, const std::string& capture_id,
                             const EventArtifactContent& content) {
    if (!content.raster.empty() && content.raster.size() != content.chunks.size())
        return std::unexpected(std::string("raster entries must be given for every chunk"));
    auto validated = stream_artifact::validate_stored_event_stream_descriptor(content.descriptor);
    if (!validated) return std::unexpected("event descriptor: " + validated.error().to_string());

    RuntimeEventStreamPackedChunkIndex index;
    index.format_id = "runtime.event_stream_packed_chunks";
    index.format_version = 2;
    index.raster_recording_from_sequence = content.raster_recording_from_sequence;
    std::vector<std::uint8_t> body;
    std::vector<std::uint64_t> sequences;
    std::uint64_t event_count = 0;
    // Both stay unset when no chunk has events, and the manifest then carries no time range.
    std::optional<std::uint64_t> first_time, last_time;
    for (std::size_t n = 0; n < content.chunks.size(); ++n) {
        const auto& events = content.chunks[n];
        // A chunk without events sits at the time the previous one ended.
        const std::uint64_t base = events.empty() ? last_time.value_or(0) : events.front().timestamp;
        // The base is the chunk's own first event time, so its first delta is 0 and the chunk
        // decodes without its neighbours.
        auto batch = encode_event_batch(*validated, base, events);
        if (!batch) return std::unexpected("chunk " + std::to_string(n) + ": " + batch.error());
        RuntimeEventStreamPackedChunkRef ref;
        ref.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        ref.metadata.chunk_kind_code = 16;
        ref.metadata.sequence = n;
        ref.metadata.record_count = events.size();
        ref.metadata.body_len = batch->size();
        ref.metadata.base_timestamp = base;
        if (!events.empty()) {
            // Cannot wrap: the batch was encoded, which proves that its times do not decrease from
            // the base.
            ref.metadata.last_timestamp_delta = events.back().timestamp - base;
            if (!first_time) first_time = events.front().timestamp;
            last_time = events.back().timestamp;
        }
        ref.body_file = "chunks/body-000000.bin";
        // Has to be read before the batch is appended below. Batches of 120 and 80 bytes get the
        // offsets 0 and 120.
        ref.body_offset = body.size();
        ref.body_len = batch->size();
        ref.codec = "none";
        if (!content.raster.empty()) ref.raster = content.raster[n];
        index.chunk_max_bytes = std::max(index.chunk_max_bytes, ref.body_len);
        body.insert(body.end(), batch->begin(), batch->end());
        sequences.push_back(n);
        event_count += events.size();
        index.chunks.push_back(std::move(ref));
    }
    // Keeps the limit at 1 or more even when there are no chunks or none of them has any bytes.
    index.chunk_max_bytes = std::max<std::uint64_t>(index.chunk_max_bytes, 1);
    if (auto ok = stream_artifact::check_event_stream_packed_chunk_index(id, index); !ok)
        return std::unexpected(ok.error().to_string());

    // The chunks are cut back out of the body through the index, so the check covers the offsets
    // and lengths that will be stored, not just the events in memory. Only the outcome is used;
    // the loaded recording is dropped.
    std::vector<ProtocolEventStreamChunk> chunks;
    for (const auto& ref : index.chunks) chunks.push_back(protocol_chunk(ref, body));
    if (auto admitted = stream_artifact::load_event_stream_recording_from_chunks(
            {content.descriptor, content.behavior_timeline}, std::move(chunks));
        !admitted)
        return std::unexpected("the stream core refuses the stream: " + admitted.error().to_string());
    auto states = compute_behavior_state_index(*validated, content.behavior_timeline, content.chunks, sequences);
    if (!states) return std::unexpected(states.error());

    const fs::path folder = stream_artifact::event_stream_artifact_folder(root, id);
    // Kept in a variable because the manifest records the length of exactly this text.
    const std::string descriptor = codec::write_json_text(content.descriptor);
    if (auto ok = write_file(folder / "descriptor.json", descriptor); !ok) return std::unexpected(ok.error());
    // A stream without mappings gets no timeline file, yet its state index is still written below,
    // with snapshots that hold no states.
    if (!content.behavior_timeline.empty())
        if (auto ok = write_file(folder / "behavior-timeline.json", codec::write_json_text(content.behavior_timeline));
            !ok)
            return std::unexpected(ok.error());
    const std::string_view body_bytes(reinterpret_cast<const char*>(body.data()), body.size());
    if (auto ok = write_file(folder / "chunks" / "body-000000.bin", body_bytes); !ok)
        return std::unexpected(ok.error());
    // Only the two indexes are compressed. The body stays plain, as its codec "none" says, so the
    // offsets in the packed index are positions in the file itself.
    for (const auto& [name, json] : {std::pair{"packed-index.json.gz", codec::write_json_text(index)},
                                     std::pair{"behavior-state-index.json.gz", codec::write_json_text(*states)}}) {
        auto packed = gzip_member(json);
        if (!packed) return std::unexpected(packed.error());
        if (auto ok = write_file(folder / "chunks" / name, *packed); !ok) return std::unexpected(ok.error());
    }

    auto m = new_manifest(id, capture_id, RuntimeStreamArtifactKind::EventStream);
    m.descriptor_ref.descriptor_summary = content.summary;
    m.descriptor_ref.descriptor_byte_len = descriptor.size();
    m.payload_summary.unit_count = event_count;
    // Counts the event body alone, without the descriptor or the indexes.
    m.payload_summary.byte_count = body.size();
    m.payload_summary.first_timestamp = first_time;
    m.payload_summary.last_timestamp = last_time;
    m.display_time_origin_us = content.display_time_origin_us;
    return m;
}

}  // namespace recording_fixture
