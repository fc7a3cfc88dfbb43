// What the fixture's event streams hold: their descriptors, events and
// behavior mappings, and the raster entries of raster and scene views.

#include <cmath>
#include <cstring>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/raster_views.h"
#include "tools/recording_fixture/fixture_writers.h"
#include "tools/recording_fixture/scene_cbor.h"

namespace recording_fixture {

namespace {

// Dereferences without a check, so it is only for texts known to be valid identifiers. Ids that
// come from a spec go through Identifier::make first, where a failure can be reported.
Identifier id_of(std::string_view text) { return *Identifier::make(text); }

// Common start of all the streams here. Times are in microseconds, which the spacing_us and
// timestamp_us values used below rely on.
ProtocolEventStreamDescriptor new_descriptor() {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "fixture";
    d.timebase.timestamp_unit = "us";
    return d;
}

// A size of 0 selects the layout without payload instead of a fixed one of zero bytes. Source
// policy and presence bits keep their defaults, so a kind that needs either is built by hand, as
// the note kind is.
ProtocolEventStreamEventKindDescriptor fixed_kind(std::uint64_t index, const char* id, const char* label,
                                                  std::uint64_t size) {
    ProtocolEventStreamEventKindDescriptor kind;
    kind.index = index;
    kind.id = id;
    kind.display_label = label;
    if (size)
        kind.payload_layout.value = ProtocolEventStreamPayloadLayoutFixedBytes{size};
    else
        kind.payload_layout.value = ProtocolEventStreamPayloadLayoutNone{};
    return kind;
}

// Leaves source, flags, sequence and auxiliary value unset; callers add those that the event's
// kind can carry.
EventRecord event_at(std::uint64_t timestamp, std::uint64_t kind, std::string_view payload = {}) {
    EventRecord e;
    e.timestamp = timestamp;
    e.event_kind_index = kind;
    e.payload = EventPayload(std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
    return e;
}

// Lowest byte first, matching the little-endian extractors made by scalar: le_bytes(2, 4) gives 02
// 00 00 00. n must not exceed 8, or the shift passes the width of the value.
std::string le_bytes(std::uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Offset and width are in bytes from the start of the payload, and both must stay inside the size
// of the kind they read.
ProtocolBehaviorTimelinePayloadScalarExtractor scalar(std::uint64_t offset, std::uint8_t width, bool is_signed) {
    return {offset, width, is_signed, ProtocolBehaviorTimelinePayloadEndian::little};
}

ProtocolBehaviorTimelineLaneMapping lane(std::int64_t value, const char* id, const char* name, std::int32_t order,
                                         std::optional<std::int32_t> display_lane = std::nullopt) {
    ProtocolBehaviorTimelineLaneMapping l;
    l.value = value;
    l.lane_id = id_of(id);
    l.name = name;
    l.order = order;
    l.display_lane = display_lane;
    return l;
}

// Fills in the group only. The caller has to set the source and the lanes, and a running context
// where one is wanted.
ProtocolBehaviorTimelineEventMapping mapping(const char* group_id, const char* group_name, std::int32_t order) {
    ProtocolBehaviorTimelineEventMapping m;
    m.group_id = id_of(group_id);
    m.group_name = group_name;
    m.group_order = order;
    return m;
}

// Kinds 0-3 and the three mappings of a behavior stream: a mode that
// changes (0 = idle, no lane), two tasks that begin and end, and a running
// context whose nesting depth follows its key.
void add_behavior_kinds(ProtocolEventStreamDescriptor& d, std::vector<ProtocolBehaviorTimelineEventMapping>& out) {
    // The sizes must agree with what behavior_event writes: two bytes for a mode or task key, and
    // eight for a context switch, four of key and then four of depth. encode_event refuses any
    // other length.
    d.event_kinds = {fixed_kind(0, "state.mode", "Mode", 2), fixed_kind(1, "task.begin", "Task begins", 2),
                     fixed_kind(2, "task.end", "Task ends", 2), fixed_kind(3, "ctx.switch", "Context switch", 8)};
    auto mode = mapping("mode", "Mode", 0);
    mode.source.value = ProtocolBehaviorTimelineEventTransition{"state.mode", scalar(0, 2, true), 0};
    mode.lanes = {lane(1, "mode.run", "Run", 0), lane(2, "mode.hold", "Hold", 1)};
    auto tasks = mapping("tasks", "Tasks", 1);
    // Begin and end read the key from the same place, which is how an end finds the begin it
    // closes.
    tasks.source.value = ProtocolBehaviorTimelineEventBeginEnd{"task.begin", "task.end", scalar(0, 2, false)};
    tasks.lanes = {lane(1, "task.a", "Task A", 0), lane(2, "task.b", "Task B", 1)};
    auto context = mapping("context", "Context", 2);
    context.source.value = ProtocolBehaviorTimelineEventTransition{"ctx.switch", scalar(0, 4, true), 0};
    // Reads bytes 4 to 7 of the same ctx.switch payload whose bytes 0 to 3 hold the key.
    context.running_context = ProtocolBehaviorTimelineRunningContextMapping{scalar(4, 4, false)};
    context.lanes = {lane(1, "ctx.main", "Main", 0, 0), lane(2, "ctx.irq", "Interrupt", 1, 1)};
    // Replaces whatever out held. The position in this list is the mapping number that the state
    // snapshots use: 0 mode, 1 tasks, 2 context.
    out = {mode, tasks, context};
}

// Event k of a behavior stream, in a cycle of eight.
EventRecord behavior_event(std::uint64_t k, std::uint64_t t) {
    // The phases are arranged so that spans cross chunk boundaries. With four events per chunk,
    // the boundary before event 4 finds mode 1, both tasks and context 1 open; with eight per
    // chunk, tasks and context are closed at each boundary and only the mode can be open.
    switch (k % 8) {
        // The mode changes once per cycle and repeats every three cycles: events 0, 8 and 16 carry
        // 1, 2 and 0, and event 24 carries 1 again. The 0 is the inactive key and closes the mode.
        case 0: return event_at(t, 0, le_bytes((k / 8) % 3 == 2 ? 0 : (k / 8) % 3 + 1, 2));
        // Task 1 runs from phase 1 to 4 and task 2 from phase 3 to 6, so they overlap between
        // phases 3 and 4.
        case 1: return event_at(t, 1, le_bytes(1, 2));
        case 2: return event_at(t, 3, le_bytes(1, 4) + le_bytes(0, 4));
        case 3: return event_at(t, 1, le_bytes(2, 2));
        case 4: return event_at(t, 2, le_bytes(1, 2));
        // Key and depth change together, from 1 at depth 0 to 2 at depth 1, so both the lane and
        // the context restart here.
        case 5: return event_at(t, 3, le_bytes(2, 4) + le_bytes(1, 4));
        case 6: return event_at(t, 2, le_bytes(2, 2));
        // Phase 7 sends the inactive key 0, which closes the context until phase 2 of the next
        // cycle.
        default: return event_at(t, 3, le_bytes(0, 4) + le_bytes(0, 4));
    }
}

// Notes and unlabelled events of an annotated marker stream.
void add_annotated_kinds(ProtocolEventStreamDescriptor& d) {
    ProtocolEventStreamEventKindDescriptor note;
    note.index = 0;
    note.id = "note";
    note.display_label = "Note";
    note.source_policy = ProtocolEventStreamSourcePolicy::optional;
    note.payload_layout.value = ProtocolEventStreamPayloadLayoutVariableBytes{256};
    // Four bits make room for source, flags, sequence and auxiliary value. The notes use the first
    // three, and the field takes one byte.
    note.presence_bitset_bits = 4;
    ProtocolEventStreamEventKindDescriptor irq;
    irq.index = 1;
    irq.id = "irq-entry.2";
    // Without a display label, payload or sequence; events of this kind hold little more than
    // their time and kind index.
    irq.payload_layout.value = ProtocolEventStreamPayloadLayoutNone{};
    d.event_kinds = {note, irq};
    // The second source has no label, so both the labelled and the unlabelled case occur.
    d.sources = {{0, "sensor", "Sensor", "device"}, {1, "operator", std::nullopt, "person"}};
    d.event_flags = {{0, "late"}, {1, "edited"}, {2, "flagged"}};
}

// Event k of an annotated stream: every fourth is unlabelled, the others
// are notes whose source, flags and payload vary with k.
EventRecord annotated_event(std::uint64_t k, std::uint64_t t) {
    if (k % 4 == 3) return event_at(t, 1);
    // Every third value of k gives raw bytes that are not valid UTF-8, as FF never occurs in it;
    // the others give a small JSON text. Event 5 gets the raw bytes, source 1, flags 0 and 2 and
    // sequence 6, while event 0 gets JSON, no source, no flags and sequence 1.
    const std::string payload =
        k % 3 == 2 ? std::string("\x01\x02\xff", 3) : R"({"event_summary":"note )" + std::to_string(k) + R"("})";
    EventRecord e = event_at(t, 0, payload);
    if (k % 3 != 0) e.source_index = k % 2;
    // The low three bits of k choose the flags, so the loop limit has to match the three flags
    // that are declared.
    for (std::uint64_t f = 0; f < 3; ++f)
        if ((k >> f) & 1) e.flag_indexes.push_back(f);
    // Follows the position among all events, and the unlabelled ones carry none, so the numbers
    // have gaps: 1, 2, 3, 5.
    e.sequence = k + 1;
    return e;
}

// One packet per chunk, numbered from 1; a key packet starts the group that
// the packets after it depend on.
struct ViewPacket {
    std::string bytes;
    bool key = false;
    std::uint64_t timestamp_us = 0;
    // Index of the event kind in the descriptor; it has to agree with key, since nothing derives
    // one from the other.
    std::uint64_t kind_index = 0;
};

// Appends one chunk and one raster entry per packet, which keeps the two lists equally long as
// write_event_artifact demands. The caller must have checked view_id, because id_of does not. An
// empty list is refused along with one that starts on a dependent packet.
std::expected<void, std::string> add_view_packets(EventArtifactContent& c, std::string_view view_id,
                                                  const std::vector<ViewPacket>& packets) {
    if (packets.empty() || !packets.front().key)
        return std::unexpected(std::string("the first packet must be a key packet"));
    std::uint64_t key_sequence = 0;
    for (std::uint64_t n = 0; n < packets.size(); ++n) {
        const auto& p = packets[n];
        // Packets count from 1, unlike the chunk metadata, whose sequence starts at 0. The event
        // and its raster entry must carry the same number.
        const std::uint64_t sequence = n + 1;
        if (p.key) key_sequence = sequence;
        EventRecord e = event_at(p.timestamp_us, p.kind_index, p.bytes);
        e.sequence = sequence;
        c.chunks.push_back({std::move(e)});
        RuntimeRasterChunkIndexEntry r;
        r.view_id = id_of(view_id);
        r.sequence = sequence;
        r.timestamp_us = p.timestamp_us;
        r.key = p.key;
        r.payload_bytes = p.bytes.size();
        // The latest key packet up to and including this one. With keys at 1 and 4, five packets
        // get 1, 1, 1, 4, 4. The initial 0 is never stored, as the first packet is a key.
        r.dependency_start_sequence = key_sequence;
        c.raster.push_back(std::move(r));
    }
    return {};
}

std::string base64_of(std::string_view bytes) {
    return encode_base64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

// The three presence bits cover source, flags and sequence, so an auxiliary value on such an event
// is refused by encode_event, as is a payload above max_size.
ProtocolEventStreamEventKindDescriptor packet_event_kind(std::uint64_t index, std::string_view id,
                                                         std::string_view label, std::uint64_t max_size) {
    ProtocolEventStreamEventKindDescriptor kind;
    kind.index = index;
    kind.id = std::string(id);
    kind.display_label = std::string(label);
    kind.event_kind_role = ProtocolEventStreamEventKindRole::structural;
    kind.payload_layout.value = ProtocolEventStreamPayloadLayoutVariableBytes{max_size};
    kind.presence_bitset_bits = 3;  // bit 2: the producer's sequence follows the payload
    return kind;
}

std::expected<EventArtifactContent, std::string> event_stream_content(const EventStreamSpec& spec) {
    // Also guards the remainder taken in the loop below, which is undefined for 0.
    if (spec.events_per_chunk == 0) return std::unexpected(std::string("event stream needs a chunk size"));
    EventArtifactContent c;
    c.descriptor = new_descriptor();
    c.display_time_origin_us = spec.display_time_origin_us;
    if (spec.behavior_timeline && spec.annotated)
        return std::unexpected(std::string("an event stream is either annotated or a behavior stream"));
    if (spec.behavior_timeline) {
        add_behavior_kinds(c.descriptor, c.behavior_timeline);
        c.summary = "behavior events";
    } else if (spec.annotated) {
        add_annotated_kinds(c.descriptor);
        c.summary = "annotated marker events";
    } else {
        c.descriptor.event_kinds = {fixed_kind(0, "marker", "Marker", 0)};
        c.summary = "marker events";
    }
    for (std::uint64_t k = 0; k < spec.event_count; ++k) {
        // Opens a chunk before the first event that goes into it: ten events at four per chunk
        // give 4, 4 and 2. With no events there are no chunks, so back() is not reached on an
        // empty list.
        if (k % spec.events_per_chunk == 0) c.chunks.emplace_back();
        const std::uint64_t t = k * spec.spacing_us;
        c.chunks.back().push_back(spec.behavior_timeline ? behavior_event(k, t)
                                  : spec.annotated       ? annotated_event(k, t)
                                                         : event_at(t, 0));
    }
    return c;
}

std::expected<EventArtifactContent, std::string> raster_stream_content(const RasterStreamSpec& spec) {
    EventArtifactContent c;
    c.descriptor = new_descriptor();
    // The order fixes the indexes, 0 for key packets and 1 for the rest, which the packets below
    // use as numbers. The view refers to the same kinds by id.
    c.descriptor.event_kinds = {packet_event_kind(0, spec.key_kind_id, "Key frame", spec.max_packet_bytes),
                                packet_event_kind(1, spec.delta_kind_id, "Frame", spec.max_packet_bytes)};
    ProtocolEventStreamView view;
    auto view_id = Identifier::make(spec.view_id);
    if (!view_id) return std::unexpected(std::string("a raster view needs an id"));
    view.view_id = *view_id;
    view.display_name = spec.display_name;
    view.codec = spec.codec;
    view.coded_width = spec.coded_width;
    view.coded_height = spec.coded_height;
    view.description_base64 = spec.description_base64;
    view.key_event_kind_id = spec.key_kind_id;
    view.delta_event_kind_id = spec.delta_kind_id;
    c.descriptor.views.push_back(view);
    c.raster_recording_from_sequence = spec.retained_from_sequence;
    c.summary = spec.codec + " raster view " + spec.view_id;
    std::vector<ViewPacket> packets;
    for (const auto& p : spec.packets) packets.push_back({p.bytes, p.key, p.timestamp_us, p.key ? 0u : 1u});
    // Without packets in the spec, five short texts are used, 40000 us apart, from 0 to 160000.
    // Keys at positions 0 and 3 become sequences 1 and 4, so there are two groups and the second
    // can be reached without the first.
    if (spec.packets.empty()) {
        const bool keys[] = {true, false, false, true, false};
        for (std::uint64_t n = 0; n < 5; ++n)
            packets.push_back({std::string(keys[n] ? "key packet " : "delta packet ") + std::to_string(n), keys[n],
                               n * 40000, keys[n] ? 0u : 1u});
    }
    if (auto ok = add_view_packets(c, spec.view_id, packets); !ok) return std::unexpected(ok.error());
    return c;
}

std::expected<EventArtifactContent, std::string> scene_stream_content(const SceneStreamSpec& spec) {
    EventArtifactContent c;
    c.descriptor = new_descriptor();
    c.descriptor.event_kinds = {packet_event_kind(0, spec.frame_kind_id, "Scene frame", spec.max_frame_bytes)};
    ProtocolSceneView view;
    auto view_id = Identifier::make(spec.view_id);
    if (!view_id) return std::unexpected(std::string("a scene view needs an id"));
    view.view_id = *view_id;
    view.display_name = spec.display_name;
    view.scene_width = spec.scene_width;
    view.scene_height = spec.scene_height;
    view.frame_event_kind_id = spec.frame_kind_id;
    // Giving either bases or frames turns off both defaults, so that a caller's bases are not
    // paired with frames that name another base. Bases without frames leave no packets, and
    // add_view_packets then returns an error.
    const bool own = !spec.bases.empty() || !spec.frames.empty();
    for (const auto& b : own ? spec.bases : default_scene_bases()) view.bases.push_back({b.base_id, base64_of(b.cbor)});
    c.descriptor.scene_views.push_back(view);
    c.summary = "scene view " + spec.view_id;
    // Every scene frame stands alone, so every one is a key packet.
    std::vector<ViewPacket> packets;
    // One side of the choice is a temporary, so the result is a vector of its own, which the loop
    // keeps alive until it ends.
    for (const auto& f : own ? spec.frames : default_scene_frames())
        packets.push_back({f.cbor, true, f.timestamp_us, 0});
    if (auto ok = add_view_packets(c, spec.view_id, packets); !ok) return std::unexpected(ok.error());
    return c;
}

// Each array(n) is filled by the next n values written, nested arrays counting as one, so a value
// added or removed needs its count changed as well. The outer three are the number 1, a list of
// three shapes and a list of two axes.
std::vector<SceneBaseSpec> default_scene_bases() {
    SceneCbor c;
    c.array(3).number(1);
    c.array(3);
    c.array(8).number(3).number(40).number(40).number(320).number(220).text("").text("#6f8591").number(1);
    c.array(7).number(0).number(40).number(260).number(360).number(260).text("#9fb3bf").number(1);
    c.array(7).number(5).number(200).number(26).text("Field").number(14).text("#9fb3bf").text("center");
    c.array(2);
    // The last pair, 40 and 360, equals the left and right edge of the first shape, 40 and 40 +
    // 320. The y axis below ends on 260 and 40, the edges 40 + 220 and 40, so these numbers have
    // to change together.
    c.array(8).text("x").text("Time").text("s").text("linear").number(0).number(10).number(40).number(360);
    c.array(8).text("y").text("Level").text("dB").text("log10").number(1).number(1000).number(260).number(40);
    // The default frames name this id, so the two must stay the same.
    return {{"field", c.out}};
}

// Four frames whose shapes move with x, which takes the values 60, 120, 180 and 240. Each frame is
// complete in itself, and nothing is carried over from the one before.
std::vector<SceneFrameSpec> default_scene_frames() {
    std::vector<SceneFrameSpec> out;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const double x = 60 + 60.0 * k;
        SceneCbor c;
        c.array(4).number(1).text("field");
        c.array(3);
        c.array(4).number(1).array(4).number(40).number(200).number(x).number(120).text("#4fb7d6").number(2);
        c.array(5).number(2).array(6).number(x).number(100).number(x + 20).number(140).number(x - 20).number(140);
        c.text("#ffb00080").text("").number(1);
        c.array(7).number(4).number(x).number(120).number(6).text("#FFB000").text("#ffffff").number(2);
        c.array(2);
        // The last two texts are the ids of the axes in the base, "x" and "y"; a series that names
        // others would have no axis there.
        c.array(8).text("uniform").text("Uniform").text("x").text("y");
        c.array(4).text("uniform").number(0).number(1).number(4);
        c.array(4).text("uniform").number(1).number(10).number(4);
        c.text("#7fd18b").number(1);
        // Packed values of every element type, each scaled onto the axes.
        const char* dtypes[] = {"u8", "i16", "f32", "f64"};
        const char* dtype = dtypes[k % 4];
        // Has to give the byte size of the type named at the same position in dtypes: 1, 2, 4 and
        // 8. Four frames use each type once.
        const int width = k % 4 == 0 ? 1 : k % 4 == 1 ? 2 : k % 4 == 2 ? 4 : 8;
        std::string xs, ys;
        for (int i = 0; i < 3; ++i) {
            // The points are (1, 10), (2, 20) and (3, 30). They fit the narrowest type, u8, and
            // lie within the axis ranges 0 to 10 and 1 to 1000, so the same values serve all four
            // types.
            const double xv = i + 1.0, yv = 10.0 * (i + 1);
            if (width == 4) {
                const float fx = static_cast<float>(xv), fy = static_cast<float>(yv);
                xs.append(reinterpret_cast<const char*>(&fx), 4), ys.append(reinterpret_cast<const char*>(&fy), 4);
            } else if (width == 8) {
                xs.append(reinterpret_cast<const char*>(&xv), 8), ys.append(reinterpret_cast<const char*>(&yv), 8);
            } else {
                const auto ix = static_cast<std::uint16_t>(xv), iy = static_cast<std::uint16_t>(yv);
                // Takes the first one or two bytes of a 16-bit number: 30 is 1E 00, and u8 keeps
                // 1E. This counts on a little-endian host, where the low byte comes first. The
                // floating-point branches likewise copy the host's byte order.
                xs.append(reinterpret_cast<const char*>(&ix), width),
                    ys.append(reinterpret_cast<const char*>(&iy), width);
            }
        }
        c.array(8).text("packed").text("Packed").text("x").text("y");
        // The byte string holds three values, so its length is three times the width: 3, 6, 12 or
        // 24 bytes. The x and y strings must be equally long to form pairs.
        c.array(4).text(dtype).bytes(xs).number(1).number(0);
        c.array(4).text(dtype).bytes(ys).number(1).number(0);
        c.text("#d17f8b").number(1);
        // The frames lie 100000 us apart, from 0 to 300000, and the suffix makes the product 64
        // bits wide.
        out.push_back({c.out, k * 100000ull});
    }
    return out;
}

}  // namespace recording_fixture
