/*
 * Checks how recorded events become markers over a timeline view. Events are matched by filter and
 * time window, neighbouring control events may be merged, and the rest are placed in pixel buckets
 * under caps on buckets and markers. Whatever a cap removes is visible in the omitted count and
 * the display pressure warnings. The last tests look at the text made from a payload and at the
 * marker built for a single event.
 */
#include "observation-core/event_stream/event_overlay.h"

#include <gtest/gtest.h>

#include "observation-core/event_stream/timeline_mapping_validation.h"
#include "tests/observation-core/event_stream/timeline_fixtures.h"

using namespace fixtures;

namespace {

constexpr std::uint64_t note = 4, mode = 0;

EventRecord note_event(std::uint64_t time, std::string_view payload = "", std::optional<std::uint64_t> source = {}) {
    EventRecord e;
    e.timestamp = time;
    e.event_kind_index = note;
    e.source_index = source;
    e.payload.assign(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    return e;
}

// Builds the JSON payload of a numeric control event. The invocation and action ids are the same
// in every call, so events made here differ only in value and gap and are candidates for merging.
std::string numeric_control(double value, std::uint64_t gap) {
    return R"({"invocation_id":"inv","action_id":"motor.speed","actor_policy":"user","control_kind":"numeric",)"
           R"("coalescing":"latest_wins_window","coalescing_max_inter_marker_gap_us":)" +
           std::to_string(gap) + R"(,"payload":{"payload_kind":"numeric","value":)" + std::to_string(value) + "}}";
}

EventStreamRecording overlay_recording(std::vector<EventRecord> events) {
    auto r = new_event_stream_recording(timeline_descriptor(), {16, false, false}, {}).value();
    // The events are put straight into the recording without going through chunk decoding, so a
    // test decides their times and payloads freely.
    r.events = std::move(events);
    return r;
}

TEST(EventOverlayTest, RefusalsAndMatching) {
    auto r = overlay_recording({note_event(100), keyed(150, mode, 1), note_event(8291), note_event(8292)});
    ProtocolPlorimethEventOverlayFilter unknown_kind;
    unknown_kind.event_kind_ids = {"absent"};
    ProtocolPlorimethEventOverlayFilter unknown_source;
    unknown_source.source_indexes = {7};
    EXPECT_EQ(debug_text(project_event_overlay(r, viewport(100, 100), {}, {}).error()),
              "InvalidViewProjection { reason: \"visible_start_us must be before visible_end_us\" }");
    EXPECT_EQ(debug_text(project_event_overlay(r, viewport(0, 10), unknown_kind, {}).error()),
              "UnknownEventKindFilter { filter: \"absent\" }");
    EXPECT_EQ(debug_text(project_event_overlay(r, viewport(0, 10), unknown_source, {}).error()),
              "UnknownSourceFilter { filter: \"7\" }");

    // The window is 8192 us wide and gets 4096 buckets of 2 us. Time 100 falls in bucket 0 and
    // 8291 in (8291 - 100) / 2 = 4095, the last one; the end, 8292, is exclusive.
    auto p = project_event_overlay(r, viewport(100, 8292), {}, {});
    ASSERT_TRUE(p);
    ASSERT_EQ(p->markers.size(), 2u);  // the structural event and the one at the end are out
    EXPECT_EQ(p->markers[0].x_bucket_index, 0u);
    EXPECT_EQ(p->markers[1].x_bucket_index, 4095u);
    EXPECT_EQ(p->bucket_count, 4096u);
    EXPECT_EQ(p->drawable_device_pixel_width, 4096u);
    EXPECT_TRUE(p->display_pressure.empty());

    // Structural events are left out by default, but naming their role in the filter brings them
    // back.
    ProtocolPlorimethEventOverlayFilter structural;
    structural.event_kind_roles = {ProtocolEventStreamEventKindRole::structural};
    auto s = project_event_overlay(r, viewport(100, 8292), structural, {});
    ASSERT_EQ(s->markers.size(), 1u);
    EXPECT_EQ(s->markers[0].event_kind_id, "state.mode");
}

TEST(EventOverlayTest, CapsAndWarnings) {
    auto r = overlay_recording({note_event(10), note_event(11), note_event(12), note_event(900)});
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport viewport;
        // The two bounds are the total marker limit and the limit per bucket. Ten pixels over 1000
        // us give buckets of 100 us, so 10, 11 and 12 share bucket 0 while 900 has its own, and
        // one per bucket leaves two markers. A width of 3000 at a scale of 2.0 asks for 6000
        // buckets, above the maximum of 4096.
        ProtocolPlorimethEventOverlayBounds bounds;
        std::size_t emitted;
        std::vector<std::string> pressure;
    } cases[] = {
        {"5000 behaves as 1024", viewport(0, 1000), {5000, std::nullopt}, 4, {}},
        {"zero markers", viewport(0, 1000), {0, std::nullopt}, 0, {"event_overlay_marker_count_capped"}},
        {"one per bucket",
         viewport(0, 1000, 10, 10),
         {std::nullopt, 1},
         2,
         {"event_overlay_bucket_marker_count_capped"}},
        {"target 6000",
         viewport(0, 1000, 3000, 10, 2.0),
         {std::nullopt, std::nullopt},
         4,
         {"event_overlay_bucket_count_capped"}},
        {"target 6000 and a cap",
         viewport(0, 1000, 3000, 10, 2.0),
         {2, std::nullopt},
         2,
         {"event_overlay_bucket_count_capped", "event_overlay_marker_count_capped"}},
    };
    for (const auto& c : cases) {
        auto p = project_event_overlay(r, c.viewport, {}, c.bounds);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->markers.size(), c.emitted) << c.name;
        EXPECT_EQ(p->omitted_marker_count, 4 - c.emitted) << c.name;
        // Fewer buckets alone only lower the resolution: truncated is set when markers are lost,
        // not when the bucket count is capped.
        EXPECT_EQ(p->truncated, c.emitted < 4) << c.name;
        EXPECT_EQ(p->display_pressure, c.pressure) << c.name;
    }
    auto p = project_event_overlay(r, viewport(0, 1000, 10, 10), {}, {std::nullopt, 1});
    EXPECT_EQ(p->markers[0].timestamp, 10u);  // the first by time wins its bucket
}

TEST(EventOverlayTest, CoalescingLatestWins) {
    auto events = [](std::uint64_t gap) {
        return overlay_recording({note_event(0, numeric_control(1, gap)), note_event(40, numeric_control(2, gap)),
                                  note_event(90, numeric_control(2.5, gap))});
    };
    // The gap is measured between neighbours and its limit is inclusive: 0 to 40 and 40 to 90 are
    // both within 50, so all three merge even though they span 90 us.
    auto merged = project_event_overlay(events(50), viewport(0, 1000), {}, {});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->markers.size(), 1u);
    const auto& m = merged->markers[0];
    EXPECT_EQ(m.timestamp, 90u);
    ASSERT_TRUE(m.coalescing);
    EXPECT_EQ(m.coalescing->raw_marker_count, 3u);
    EXPECT_EQ(m.coalescing->first_marker_timestamp, 0u);
    EXPECT_EQ(m.coalescing->last_marker_timestamp, 90u);
    EXPECT_EQ(m.coalescing->selected_marker_timestamp, 90u);
    // The payload text carries 2.500000, as std::to_string writes six decimals, so the summary is
    // formatted from the parsed number.
    EXPECT_EQ(m.payload_summary, "speed = 2.5");
    // Merging does not change the matched count, which still counts the raw events.
    EXPECT_EQ(merged->matched_event_count, 3u);

    // With a limit of 30 both gaps are too long, and a marker that stands for a single event has
    // no coalescing record.
    auto apart = project_event_overlay(events(30), viewport(0, 1000), {}, {});
    ASSERT_EQ(apart->markers.size(), 3u);
    for (const auto& marker : apart->markers) EXPECT_FALSE(marker.coalescing);
}

TEST(EventOverlayTest, PayloadSummaries) {
    // A control payload is labelled with the part of action_id after its last dot, so "mode" stays
    // whole and "x." gives an empty label. For other objects event_summary wins, and without it
    // the object is written compactly with sorted keys. Everything else becomes lowercase hex,
    // even "[1,2]", which is valid JSON but not an object.
    struct Case {
        std::string payload;
        std::optional<std::string> summary;
    } cases[] = {
        {"", std::nullopt},
        {R"({"invocation_id":"i","coalescing":"none","action_id":"lamp.power","control_kind":"toggle","payload":{"payload_kind":"toggle","value":true}})",
         "power = on"},
        {R"({"invocation_id":"i","coalescing":"none","action_id":"mode","control_kind":"select","payload":{"payload_kind":"select","option_id":"fast"}})",
         "mode = fast"},
        {R"({"invocation_id":"i","coalescing":"none","action_id":"x.","control_kind":"numeric","payload":{"payload_kind":"numeric","value":5}})",
         " = 5"},
        {R"({"event_summary":"door opened","z":1})", "door opened"},
        {R"({ "z": 1, "a": [true] })", R"({"a":[true],"z":1})"},
        {"\x01\xAB", "01ab"},
        {"[1,2]", "5b312c325d"},
    };
    for (const auto& c : cases) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.payload.data()), c.payload.size());
        EXPECT_EQ(event_payload_summary(bytes), c.summary) << c.payload;
    }
}

TEST(EventOverlayTest, EventMarkers) {
    const auto d = validated(timeline_descriptor());
    auto m = build_event_marker(d, note_event(5, "", 1));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->source_id, "src1");
    // A source index that the descriptor does not declare is an error, not a marker without a
    // source id.
    EXPECT_EQ(debug_text(build_event_marker(d, note_event(5, "", 9)).error()), "UnknownSourceIndex { index: 9 }");
}

}  // namespace
