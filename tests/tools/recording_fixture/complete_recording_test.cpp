// A complete fixture recording is read back by the system's own readers:
// event streams and behavior lanes through the artifact access, raster and
// scene views through raster pages, the model through the retained-model
// reader; and its package imports into another library.
#include <gtest/gtest.h>

#include <algorithm>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/timeline_query.h"
#include "observation-core/event_stream/raster_views.h"
#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/stream_artifact/behavior_state_index.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/raster_page.h"
#include "observation-core/stream_artifact/retained_model.h"
#include "protocol/codec/codec.h"
#include "tools/recording_fixture/fixture_writers.h"
#include "tools/recording_fixture/recording_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace recording_fixture;

using Root = test_support::TempFolder;

// The complete recording, written once into a library of its own.
class CompleteRecording : public ::testing::Test {
protected:
    // The three objects are static because gtest makes a new fixture object for each test, while
    // the recording is built once. The spec is kept beside the result because the tests compare
    // what they read with what was asked for.
    static void SetUpTestSuite() {
        root_ = new Root("fixture-complete-");
        spec_ = new RecordingFixtureSpec(complete_recording_fixture_spec());
        auto built = write_recording_fixture(root_->path, *spec_);
        ASSERT_TRUE(built) << built.error();
        built_ = new BuiltRecording(*built);
    }
    // built_ is still null if writing the recording failed, which delete accepts.
    static void TearDownTestSuite() {
        delete built_;
        delete spec_;
        delete root_;
    }

    // Storage is opened anew from the path on every call, so the tests share only the folder on
    // disk and the three static objects.
    static recording_storage::RecordingStorage storage() {
        return recording_storage::open_recording_storage_from_path(root_->path);
    }
    static stream_artifact::RuntimeStreamArtifactCatalog catalog() {
        auto c = stream_artifact::load_stream_artifact_catalog(storage());
        // A function that returns a value cannot use ASSERT, so a failure is recorded here and an
        // empty catalog is returned. The error text after << is evaluated only when the check
        // fails, so error() is not called on a good result.
        EXPECT_TRUE(c) << c.error().to_string();
        return c ? *c : stream_artifact::RuntimeStreamArtifactCatalog{};
    }
    // Artifacts in BuiltRecording order: 4 sample streams, markers,
    // behavior, raster, scene.
    static stream_artifact::RuntimeOpenedStreamArtifact open(std::size_t position) {
        // at() throws on a position outside the list. The tests pass fixed positions: 0 and 3 are
        // sample streams, 5 is behavior, 6 is raster and 7 is scene, so reordering the spec's
        // streams means changing these numbers.
        auto opened = stream_artifact::open_stream_artifact(storage(), catalog(), built_->artifact_ids.at(position));
        EXPECT_TRUE(opened) << opened.error().to_string();
        return opened ? std::move(*opened) : stream_artifact::RuntimeOpenedStreamArtifact{};
    }

    static inline Root* root_ = nullptr;
    static inline RecordingFixtureSpec* spec_ = nullptr;
    static inline BuiltRecording* built_ = nullptr;
};

// Every event stream reads back as exactly the events it was made of.
TEST_F(CompleteRecording, EveryArtifactPassesTheFileCheckAndItsEventsReadBack) {
    ASSERT_EQ(built_->artifact_ids.size(), 8u);
    // Holds the expected content of the event streams only, in artifact order: markers, behavior,
    // raster, scene. It is made again from the spec, so the comparison does not depend on what was
    // stored.
    std::vector<std::expected<EventArtifactContent, std::string>> contents;
    for (const auto& e : spec_->event_streams) contents.push_back(event_stream_content(e));
    contents.push_back(raster_stream_content(spec_->raster_streams.at(0)));
    contents.push_back(scene_stream_content(spec_->scene_streams.at(0)));
    const auto c = catalog();
    for (std::size_t i = 0; i < built_->artifact_ids.size(); ++i) {
        const auto& id = built_->artifact_ids[i];
        const auto& m = c.artifacts.at(id);
        auto files = recording_exchange::verify_stream_artifact_files(storage(), m);
        EXPECT_TRUE(files) << id << ": " << files.error().to_string();
        // Sample streams get the file check alone. They come first in the list, so skipping them
        // also keeps the subtraction below from wrapping around under zero.
        if (m.artifact_kind != RuntimeStreamArtifactKind::EventStream) continue;
        auto recording = stream_artifact::read_whole_event_stream_recording(
            id, stream_artifact::event_stream_artifact_folder(root_->path, id));
        ASSERT_TRUE(recording) << id << ": " << recording.error().to_string();
        EXPECT_EQ(recording->events.size(), m.payload_summary.unit_count) << id;
        // With four sample streams ahead, artifact 6 (raster) takes contents entry 2.
        const auto& content = contents.at(i - spec_->sample_streams.size());
        ASSERT_TRUE(content) << content.error();
        // The reader returns one flat list of events, so the chunks are joined in order before
        // comparing.
        std::vector<EventRecord> written;
        for (const auto& chunk : content->chunks) written.insert(written.end(), chunk.begin(), chunk.end());
        EXPECT_EQ(recording->events, written) << id;
    }
    // The annotated markers use what the layout offers.
    const auto& notes = contents.at(0)->chunks.at(0);
    // A single event must have both a source and at least two flags; the two spread over different
    // events would not do.
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [](const auto& e) { return e.source_index && e.flag_indexes.size() > 1; }));
    EXPECT_EQ(c.artifacts.at(built_->artifact_ids.at(4)).display_time_origin_us, 1000u);
}

// A window reads only the chunks that meet it, so a state that ends in a
// later chunk shows as open ("unterminated") there; that mark aside, the
// lanes of a window are those of the whole stream.
std::string without_open_marks(ProtocolBehaviorTimelineProjection p) {
    // The projection is taken by value, so the marks are erased from a copy. Only "unterminated"
    // is dropped; any other quality flag still has to match, as does everything else in the JSON
    // text.
    const auto strip = [](std::vector<std::string>& flags) { std::erase(flags, "unterminated"); };
    for (auto& lane : p.lanes)
        for (auto& bucket : lane.buckets) strip(bucket.quality_flags);
    if (p.running_context)
        for (auto& interval : p.running_context->intervals) strip(interval.quality_flags);
    return codec::write_json_text(p);
}

// The state snapshots let a window start from the chunks that meet it.
TEST_F(CompleteRecording, BehaviorLanesOfAWindowMatchTheWholeStream) {
    const auto behavior = open(5);
    auto whole = stream_artifact::read_whole_event_stream_recording(behavior.artifact_id, behavior.folder);
    ASSERT_TRUE(whole) << whole.error().to_string();
    ASSERT_EQ(whole->behavior_timeline.size(), 3u);
    // One past the last event, so that a window ending here still contains it.
    const std::uint64_t end = whole->events.back().timestamp + 1;
    const struct {
        std::uint64_t start, end;
    } windows[] = {{0, end}, {20500, 33000}, {41000, 43000}, {58000, end + 5000}};
    bool saw_open_state = false;
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.start) + ".." + std::to_string(w.end));
        ProtocolPlorimethViewViewport request;
        request.visible_start_us = w.start;
        request.visible_end_us = w.end;
        request.plot_pixel_width = 200;
        request.plot_pixel_height = 100;
        // The same request goes two ways: from the opened artifact by window, and below from the
        // whole recording already in memory. The limit 2048 and the open mark must be equal in
        // both calls, or the texts would differ for reasons that have nothing to do with
        // windowing.
        auto windowed = stream_artifact::project_event_stream_state_timeline(behavior, request, 2048, "unterminated");
        ASSERT_TRUE(windowed) << windowed.error().to_string();
        // The outer layer tells failure from success and the inner one whether there is a timeline
        // at all, hence the double dereference further down.
        ASSERT_TRUE(windowed->has_value());
        auto reference = project_event_stream_behavior_timeline_buckets(*whole, request, 2048, std::nullopt,
                                                                        std::nullopt, end, "unterminated");
        ASSERT_TRUE(reference) << debug_text(reference.error());
        ASSERT_TRUE(reference->has_value());
        EXPECT_EQ(without_open_marks(**windowed), without_open_marks(**reference));
        EXPECT_EQ((*windowed)->lanes.size(), 6u);  // the running context's two lanes included
        ASSERT_TRUE((*windowed)->running_context);
        // Collected over all windows, because one window may rightly have no interval. At least
        // one must have some, or the comparison of running contexts would only have matched empty
        // lists.
        saw_open_state = saw_open_state || !(*windowed)->running_context->intervals.empty();
    }
    EXPECT_TRUE(saw_open_state);

    auto index = stream_artifact::load_event_stream_packed_index(behavior);
    ASSERT_TRUE(index) << index.error().to_string();
    auto states = stream_artifact::read_behavior_state_index(behavior, **index);
    ASSERT_TRUE(states) << states.error().to_string();
    // 60 events, 7 to a chunk: 9 chunks and 10 boundaries, and some state is
    // open at every boundary inside the stream.
    ASSERT_EQ((*states)->boundary_snapshots.size(), 10u);
    // Boundaries 1 to 8 are checked. Boundaries 0 and 9 are the ends of the stream, where no open
    // state is required.
    for (std::size_t b = 1; b + 1 < 10; ++b) {
        const auto& s = (*states)->boundary_snapshots[b].state;
        // The check fails only if all three kinds of state are empty at once; one open state of
        // any kind is enough.
        EXPECT_FALSE(s.event_transition_states.empty() && s.event_begin_end_states.empty() &&
                     s.running_context_states.empty())
            << "boundary " << b;
    }
}

// Every packet of the raster and scene views is reached from its key packet
// with the payload that was written.
TEST_F(CompleteRecording, RasterPagesGiveEveryPacketFromItsKeyPacket) {
    const auto& raster = spec_->raster_streams.at(0);
    // The key and time tables below are typed out for the default packets. If the spec gains
    // packets of its own, this stops the test before it compares against the wrong tables.
    ASSERT_TRUE(raster.packets.empty()) << "the default packets are K D D K D";
    const struct {
        std::size_t artifact;
        std::string view_id;
        std::vector<bool> keys;
        std::vector<std::uint64_t> times;
    } views[] = {{6, raster.view_id, {true, false, false, true, false}, {0, 40000, 80000, 120000, 160000}},
                 {7, spec_->scene_streams.at(0).view_id, {true, true, true, true}, {0, 100000, 200000, 300000}}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.view_id);
        const auto opened = open(v.artifact);
        auto whole = stream_artifact::read_whole_event_stream_recording(opened.artifact_id, opened.folder);
        ASSERT_TRUE(whole) << whole.error().to_string();
        ASSERT_EQ(whole->events.size(), v.keys.size());
        for (std::size_t target = 0; target < v.keys.size(); ++target) {
            // Asks for one microsecond after the packet's time, which lies before the next packet,
            // so the target is the latest packet at that moment. For target 2 of the raster view
            // the cursor is 80001, between 80000 and 120000.
            auto page = stream_artifact::read_raster_page(opened, v.view_id, v.times[target] + 1, std::nullopt, 262144);
            ASSERT_TRUE(page) << page.error().to_string();
            EXPECT_EQ(page->coverage, ProtocolRasterCursorCoverage::in_segment);
            // Sequences count from 1 while the tables count from 0, so index 2 is expected as
            // sequence 3.
            EXPECT_EQ(page->target_sequence, target + 1);
            // Steps back to the nearest key packet at or before the target. Both tables start with
            // a key, which ends the loop at index 0 at the latest; a new view needs the same.
            std::size_t key = target;
            while (!v.keys[key]) --key;
            // A page runs from the key packet to the target, both included. Raster target 2 starts
            // at key 0 and gives 3 packets, target 4 starts at key 3 and gives 2, and in the scene
            // view, where every packet is a key, each page has 1.
            ASSERT_EQ(page->packets.size(), target - key + 1);
            for (std::size_t i = 0; i < page->packets.size(); ++i) {
                const auto& packet = page->packets[i];
                const auto& event = whole->events[key + i];
                EXPECT_EQ(packet.sequence, key + i + 1);
                EXPECT_EQ(packet.key, v.keys[key + i]);
                EXPECT_EQ(packet.timestamp_us, v.times[key + i]);
                // The page carries its payload as base64, so the stored event's bytes are encoded
                // the same way before comparing.
                EXPECT_EQ(packet.data_base64, encode_base64(event.payload.span()));
            }
        }
    }
}

TEST_F(CompleteRecording, TheSpatialStreamRetainsItsModel) {
    const auto spatial = open(3);
    ASSERT_TRUE(spatial.manifest.retained_model);
    auto model = stream_artifact::read_retained_model_glb(spatial);
    ASSERT_TRUE(model) << model.error().to_string();
    ASSERT_TRUE(model->has_value());
    // The descriptor is compared with the one in the spec's first view of this stream, so the
    // retained model has to be the one that view names.
    EXPECT_EQ((*model)->descriptor, spec_->sample_streams.at(3).views.at(0).model);
    EXPECT_EQ((*model)->bytes->size(), box_model_glb().size());
    // A sample stream without a model retains none.
    auto none = stream_artifact::read_retained_model_glb(open(0));
    // Having no model is a successful read with an empty optional, not an error.
    ASSERT_TRUE(none) << none.error().to_string();
    EXPECT_FALSE(none->has_value());
}

TEST_F(CompleteRecording, ItsPackageImportsCleanlyIntoAnotherLibrary) {
    // One folder is the library imported into and the other holds the package file, so both stay
    // apart from the shared recording the other tests read.
    Root library("fixture-complete-library-"), out("fixture-complete-out-");
    fs::create_directories(out.path);
    const fs::path package = out.path / "complete.rcrd";
    auto size = export_recording_fixture(root_->path, built_->capture_id, package);
    ASSERT_TRUE(size) << size.error();
    const auto target = recording_storage::open_recording_storage_from_path(library.path);
    // The import starts from a new catalog and an empty observation store, so everything counted
    // below came from the package.
    auto imported =
        recording_exchange::import_recording_package(target, stream_artifact::new_stream_artifact_catalog(),
                                                     recording_storage::new_empty_observation_store(), package);
    ASSERT_TRUE(imported) << imported.error().to_string();
    ASSERT_EQ(imported->catalog.artifact_order.size(), 8u);
    ASSERT_EQ(imported->catalog.captures.size(), 1u);
    EXPECT_EQ(imported->catalog.captures[0].logical_tracks.size(), 8u);
    std::size_t models = 0;
    for (const auto& id : imported->catalog.artifact_order) {
        const auto& m = imported->catalog.artifacts.at(id);
        // The file check runs against the target library, so it covers the imported files and not
        // the originals.
        auto files = recording_exchange::verify_stream_artifact_files(target, m);
        EXPECT_TRUE(files) << id << ": " << files.error().to_string();
        // Adds 1 for each artifact that has a model. The total must be exactly 1, so the model is
        // neither lost nor attached to a second stream.
        models += m.retained_model.has_value();
    }
    EXPECT_EQ(models, 1u);
}

// The stream core's own examples of the batch layout, encoded and decoded back.
TEST(EventBatchEncoding, EncodesWhatTheStreamCoreDecodes) {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "test";
    d.timebase.timestamp_unit = "us";
    for (std::uint64_t i = 0; i < 3; ++i) {
        ProtocolEventStreamEventKindDescriptor k;
        k.index = i;
        k.id = "kind" + std::to_string(i);
        k.payload_layout.value = ProtocolEventStreamPayloadLayoutNone{};
        d.event_kinds.push_back(k);
    }
    // The three kinds differ on purpose: kind 0 keeps the defaults and has no payload, kind 1 is a
    // packet of at most 4 bytes, and kind 2 has exactly 2 bytes, an optional source and 4 presence
    // bits.
    d.event_kinds[2].presence_bitset_bits = 4;
    d.event_kinds[2].source_policy = ProtocolEventStreamSourcePolicy::optional;
    d.event_kinds[2].payload_layout.value = ProtocolEventStreamPayloadLayoutFixedBytes{2};
    // Replaces the whole entry made in the loop, so the index passed in must again equal its
    // position, 1.
    d.event_kinds[1] = packet_event_kind(1, "kind1", "Packet", 4);
    for (std::uint64_t i = 0; i < 2; ++i)
        d.sources.push_back({i, "source" + std::to_string(i), std::nullopt, "device"});
    for (std::uint64_t i = 0; i < 3; ++i) d.event_flags.push_back({i, "flag" + std::to_string(i)});
    // Copied only now, so it shares the kinds, sources and first three flags, and then grows to 65
    // flags, one more than 64 bits can hold. d itself keeps three.
    auto many_flags = d;
    for (std::uint64_t i = 3; i < 65; ++i) many_flags.event_flags.push_back({i, "flag" + std::to_string(i)});

    const auto event = [](std::uint64_t t, std::uint64_t kind, std::vector<std::uint8_t> payload) {
        EventRecord e;
        e.timestamp = t;
        e.event_kind_index = kind;
        e.payload = EventPayload(std::span<const std::uint8_t>(payload));
        return e;
    };
    EventRecord full = event(105, 2, {0xAA, 0xBB});
    full.source_index = 1;
    full.flag_indexes = {0, 2};
    full.sequence = 42;
    EventRecord packet = event(110, 1, {1, 2, 3});
    packet.sequence = 7;
    // A copy of full, so source, payload and sequence stay and only the flags change. Index 64 is
    // the last of the 65 flags, and the repeated 3 shows whether duplicates survive.
    EventRecord counted = full;
    counted.flag_indexes = {3, 3, 64};

    const struct {
        const char* name;
        const ProtocolEventStreamDescriptor* descriptor;
        std::vector<EventRecord> events;
        std::vector<std::uint8_t> expected;  // empty: not compared
    } cases[] = {
        {"bitset flags, source, fixed payload, sequence", &d, {full}, {5, 2, 7, 1, 5, 0xAA, 0xBB, 42}},
        {"plain events then a sized packet",
         &d,
         {event(100, 0, {}), event(103, 0, {}), packet},
         {0, 0, 3, 0, 7, 1, 4, 3, 1, 2, 3, 7}},
        {"65 flags are a counted list, repeats kept", &many_flags, {counted}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto validated = validate_event_stream_descriptor(convert_event_stream_descriptor_from_protocol(*c.descriptor));
        ASSERT_TRUE(validated) << debug_text(validated.error());
        auto body = encode_event_batch(*validated, 100, c.events);
        ASSERT_TRUE(body) << body.error();
        // The case with 65 flags gives no bytes and is checked by the round trip alone.
        if (!c.expected.empty()) {
            EXPECT_EQ(*body, c.expected);
        }
        // The encoder returns only the body, so the test fills in the rest that the decoder is
        // given. The base must be the 100 passed to the encoder; in the second case the deltas are
        // 0 for the first event and 10 for the last.
        EventChunk chunk;
        chunk.body = *body;
        chunk.record_count = c.events.size();
        chunk.base_timestamp = 100;
        chunk.first_timestamp_delta = c.events.front().timestamp - 100;
        chunk.last_timestamp_delta = c.events.back().timestamp - 100;
        auto decoded = decode_event_chunk_body(*validated, std::nullopt, chunk);
        ASSERT_TRUE(decoded) << debug_text(decoded.error());
        EXPECT_EQ(*decoded, c.events);
    }

    // What the layout cannot carry is refused rather than written wrongly.
    auto validated = validate_event_stream_descriptor(convert_event_stream_descriptor_from_protocol(d));
    ASSERT_TRUE(validated);
    EventRecord unsequenced_width = event(100, 0, {});
    // Kind 0 was left without presence bits, so an event of that kind cannot state that it has a
    // sequence.
    unsequenced_width.sequence = 1;
    // Each text is both the case's name and a phrase the error must contain, so rewording an
    // encoder error means changing it here. The payloads miss their limits by one: 1 byte where 2
    // are fixed, and 5 where 4 is the most. Kind 9 does not exist among kinds 0 to 2.
    const std::pair<const char*, EventRecord> refused[] = {
        {"presence bits", unsequenced_width},
        {"fixed size", event(100, 2, {1})},
        {"largest size", event(100, 1, {1, 2, 3, 4, 5})},
        {"no event kind", event(100, 9, {})},
    };
    for (const auto& [what, e] : refused) {
        auto body = encode_event_batch(*validated, 100, std::span(&e, 1));
        ASSERT_FALSE(body) << what;
        EXPECT_NE(body.error().find(what), std::string::npos) << body.error();
    }
}

// The builder admits every stream as the replay will, so a broken stream is
// an error of the builder, not a recording the viewer later refuses.
TEST(RecordingFixtureRefusals, StreamsTheStreamCoreRefusesAreNotWritten) {
    Root root("fixture-refusals-");
    RasterStreamSpec delta_first;
    // The first packet is not a key, so nothing before it could start the decoding.
    delta_first.packets = {{"d", false, 0}, {"k", true, 10}};
    SceneStreamSpec bad_frame;
    // The bases are the default ones, which leaves the frame's content as the only thing to
    // refuse.
    bad_frame.bases = default_scene_bases();
    bad_frame.frames = {{"not cbor", 0}};
    SampleStreamSpec short_frame = spatial_sample_stream_spec(box_model_glb());
    // Takes one value off a single row, so that row is shorter than its stream calls for.
    short_frame.values[3].pop_back();
    SampleStreamSpec model_without_view = spatial_sample_stream_spec(box_model_glb());
    // The spec is still built with the model, but no view is left to refer to it.
    model_without_view.views.clear();
    // Each spec holds one broken stream and nothing else, so an error can only come from that
    // stream.
    RecordingFixtureSpec specs[4];
    specs[0].raster_streams = {delta_first};
    specs[1].scene_streams = {bad_frame};
    specs[2].sample_streams = {short_frame};
    specs[3].sample_streams = {model_without_view};
    const struct {
        const char* name;
        const RecordingFixtureSpec& spec;
        const char* message;
    } cases[] = {
        {"delta first", specs[0], "key packet"},
        {"bad scene frame", specs[1], "stream core refuses"},
        {"short frame", specs[2], "misses values"},
        {"model without view", specs[3], "model.glb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto built = write_recording_fixture(root.path, c.spec);
        ASSERT_FALSE(built);
        // The phrase ties each refusal to its own cause; a build that failed for some other reason
        // would not pass.
        EXPECT_NE(built.error().find(c.message), std::string::npos) << built.error();
    }
}

}  // namespace
