/*
 * Checks the overlay that draws a recording's event markers over its sample plot. The first tests
 * call the viewport check and the builder of the empty answer directly. The later ones send
 * requests through the replay entry, first over a recording without an event stream, then over a
 * triggered one whose windows are laid out one after another on the display axis. Together they
 * show that a bad viewport is refused, that missing events give an empty overlay with a
 * diagnostic, and that markers are placed in display time rather than recorded time.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/event_overlay.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_requests.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace observation_replay;

// The plot size is fixed and positive, so the cases differ only in their window and their pixel
// ratio.
ProtocolPlorimethViewViewport viewport(std::uint64_t start, std::uint64_t end, std::optional<double> ratio) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = start;
    v.visible_end_us = end;
    v.plot_pixel_width = 300;
    v.plot_pixel_height = 100;
    v.device_pixel_ratio = ratio;
    return v;
}

// The window is checked before the ratio and only the first failure is reported. A ratio may be
// absent, but if given it must be finite and above zero.
TEST(OverlayViewport, WindowThenRatio) {
    const std::string window = "event overlay viewport visible_start_us must be before visible_end_us";
    const std::string ratio = "event overlay viewport device_pixel_ratio must be positive when provided";
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport viewport;
        std::string message;  // empty: accepted
    };
    // The first case has both faults and expects the window's message. NaN needs its own case
    // because each ordered comparison with it is false, so a test for "zero or less" would let it
    // pass. The smallest subnormal is still above zero and therefore accepted.
    const Case cases[] = {
        {"empty window reported before a bad ratio", viewport(5, 5, 0.0), window},
        {"reversed window", viewport(6, 5, std::nullopt), window},
        {"ratio absent", viewport(0, 5, std::nullopt), ""},
        {"ratio zero", viewport(0, 5, 0.0), ratio},
        {"ratio negative", viewport(0, 5, -1.0), ratio},
        {"ratio infinite", viewport(0, 5, std::numeric_limits<double>::infinity()), ratio},
        {"ratio NaN", viewport(0, 5, std::numeric_limits<double>::quiet_NaN()), ratio},
        {"positive subnormal ratio", viewport(0, 5, std::numeric_limits<double>::denorm_min()), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = check_overlay_viewport(c.viewport);
        if (c.message.empty()) {
            EXPECT_FALSE(failure);
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, "observation_replay_plorimeth_viewport_invalid");
        EXPECT_EQ(failure->message, c.message);
        EXPECT_FALSE(failure->explanation);
    }
}

TEST(EmptyEventOverlay, AnswersTheViewportWithItsDiagnostic) {
    auto v = viewport(100, 200, 2.0);
    v.session_id = Identifier("session-1");
    // The diagnostic passed in stays first and the overlay's own is added behind it, which is why
    // the new one is looked for at index 1.
    const auto answer = empty_event_overlay_answer({"replay-1"}, 3, {{"transport_loss", "lost"}}, v);
    EXPECT_EQ(answer.replay_revision, 3u);
    EXPECT_FALSE(answer.event_artifact);
    EXPECT_FALSE(answer.descriptor);
    ASSERT_EQ(answer.diagnostics.size(), 2u);
    EXPECT_EQ(answer.diagnostics[1].code, "observation_replay_event_overlay_empty");
    EXPECT_EQ(answer.diagnostics[1].message, "observation replay has no event stream; event overlay is empty");
    // The whole overlay is compared, so besides the session and the window every field must keep
    // its default; a stray marker or bucket would fail the test.
    ProtocolPlorimethEventOverlayProjection expected;
    expected.session_id = "session-1";
    expected.visible_start_us = 100;
    expected.visible_end_us = 200;
    EXPECT_EQ(answer.overlay, expected);
}

}  // namespace

// Through the replay entry, over the fixture recording (ten frames at 1 kHz, no event stream).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

TEST(ReplayReads, ReplayWithoutEventStreamAnswersAnEmptyOverlay) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue answer_value = answer(runtime, overlay_request(100, 200));
    const JsonValue& body = at(answer_value, "observation_replay_plorimeth_event_overlay");
    // The text of the whole body is searched, so the key may not appear at any depth, not even
    // with a null value.
    EXPECT_EQ(codec::to_json_text(body).find("\"event_artifact\""), std::string::npos);
    const auto& diagnostics = *at(body, "diagnostics").as_array();
    ASSERT_FALSE(diagnostics.empty());
    // Other diagnostics about the recording may come before it, so the last one is the one to
    // test.
    EXPECT_EQ(*at(diagnostics.back(), "code").as_string(), "observation_replay_event_overlay_empty");
    const JsonValue& overlay = at(body, "overlay");
    EXPECT_EQ(at(overlay, "visible_start_us"), JsonValue(std::uint64_t{100}));
    EXPECT_EQ(at(overlay, "bucket_count"), JsonValue(std::uint64_t{0}));
    // The session and the window come back from the request even though there is nothing to draw
    // in them.
    EXPECT_EQ(*at(overlay, "session_id").as_string(), "s-1");
}

}  // namespace

// Over a recording written the way a capture leaves it (the fixture builder of the tools).
namespace {

using namespace replay_fixture;
using codec::JsonValue;

// A triggered recording shows its windows one after another on the display
// axis; the markers of every window the visible range crosses are shown.
TEST(RecordedReads, EventOverlayThroughEverySegmentTheWindowCrosses) {
    auto spec = samples_and_markers();
    spec.sample_streams[0].policy = recording_fixture::CapturePolicy::triggered;
    spec.sample_streams[0].trigger_count = 2;  // [0, 50) ms and [50, 100) ms
    spec.event_streams[0].event_count = 100;   // one per millisecond
    handler_fixture::RecordedFixture recording(spec);
    auto runtime = recording.runtime();
    // The event artifact id is null, which leaves the choice of stream to the replay; this
    // recording has only one.
    const auto overlay = [&](std::uint64_t start, std::uint64_t end) {
        const JsonValue got = answer(
            runtime, R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" +
                         recording.replay_id() +
                         R"("},"event_artifact_id":null,"viewport":{"session_id":null,"selected_channel_ids":[],)"
                         R"("visible_start_us":)" +
                         std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
                         R"(,"plot_pixel_width":100,"plot_pixel_height":10,"device_pixel_ratio":null,)"
                         R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})");
        const JsonValue* body = got.find("observation_replay_plorimeth_event_overlay");
        // An ASSERT would return without a value, which a lambda that returns one does not allow.
        // So the failure is recorded here, a null value is returned, and the loop below skips that
        // case.
        EXPECT_NE(body, nullptr) << codec::to_json_text(got);
        return body ? at(*body, "overlay") : JsonValue();
    };
    struct Case {
        const char* name;
        std::uint64_t start, end;
        // There are 100 events, one per millisecond, so each window of 50 ms holds about 50. The
        // bounds leave room for a marker more or less at the edges of a window.
        std::uint64_t min_markers, max_markers;
        // The gap is 50000 / 8 = 6250 us, so the second window starts at 56250 on the display
        // axis. An event recorded at 50000 us has to appear there, and a marker below this value
        // would show that its time was not moved.
        std::uint64_t first_marker_at_or_after;
    };
    // The second window starts on the display axis after the first one and
    // a gap of an eighth of its window.
    const Case cases[] = {
        {"both windows", 0, 200000, 100, 101, 0},
        {"the second window only", 56250, 200000, 49, 51, 56250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue shown = overlay(c.start, c.end);
        if (shown.is_null()) continue;
        const auto emitted = *std::get_if<std::uint64_t>(&at(shown, "emitted_marker_count").data);
        EXPECT_GE(emitted, c.min_markers);
        EXPECT_LE(emitted, c.max_markers);
        const auto& markers = *at(shown, "markers").as_array();
        ASSERT_FALSE(markers.empty());
        // Only the first marker is compared, which speaks for the others as long as they are
        // listed in time order.
        EXPECT_GE(*std::get_if<std::uint64_t>(&at(markers.front(), "timestamp").data), c.first_marker_at_or_after);
    }
}

}  // namespace
