#include "runtime/protocol_dispatch/observation_replay/reads/event_overlay.h"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/protocol_dispatch/observation_replay/display_pressure.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace observation_replay;

ProtocolPlorimethViewViewport viewport(std::uint64_t start, std::uint64_t end, std::optional<double> ratio) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = start;
    v.visible_end_us = end;
    v.plot_pixel_width = 300;
    v.plot_pixel_height = 100;
    v.device_pixel_ratio = ratio;
    return v;
}

TEST(OverlayViewport, WindowThenRatio) {
    const std::string window = "event overlay viewport visible_start_us must be before visible_end_us";
    const std::string ratio = "event overlay viewport device_pixel_ratio must be positive when provided";
    struct Case {
        const char* name;
        ProtocolPlorimethViewViewport viewport;
        std::string message;  // empty: accepted
    };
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

TEST(DisplayPressure, EachRecognisedCodeOnceInDiagnosticOrder) {
    std::vector<std::string> pressure{"event_overlay_bucket_count_capped"};
    collect_display_pressure_codes(pressure, {{"event_stream_rolling_window_overwriting", "a"},
                                              {"unrelated", "b"},
                                              {"transport_loss", "c"},
                                              {"event_stream_rolling_window_overwriting", "d"}});
    EXPECT_EQ(pressure, (std::vector<std::string>{"event_overlay_bucket_count_capped",
                                                  "event_stream_rolling_window_overwriting", "transport_loss"}));
}

TEST(EmptyEventOverlay, AnswersTheViewportWithItsDiagnostic) {
    auto v = viewport(100, 200, 2.0);
    v.session_id = Identifier("session-1");
    const auto answer = empty_event_overlay_answer({"replay-1"}, 3, {{"transport_loss", "lost"}}, v);
    EXPECT_EQ(answer.replay_revision, 3u);
    EXPECT_FALSE(answer.event_artifact);
    EXPECT_FALSE(answer.descriptor);
    ASSERT_EQ(answer.diagnostics.size(), 2u);
    EXPECT_EQ(answer.diagnostics[1].code, "observation_replay_event_overlay_empty");
    EXPECT_EQ(answer.diagnostics[1].message, "observation replay has no event stream; event overlay is empty");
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
    EXPECT_EQ(codec::to_json_text(body).find("\"event_artifact\""), std::string::npos);
    const auto& diagnostics = *at(body, "diagnostics").as_array();
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(*at(diagnostics.back(), "code").as_string(), "observation_replay_event_overlay_empty");
    const JsonValue& overlay = at(body, "overlay");
    EXPECT_EQ(at(overlay, "visible_start_us"), JsonValue(std::uint64_t{100}));
    EXPECT_EQ(at(overlay, "bucket_count"), JsonValue(std::uint64_t{0}));
    EXPECT_EQ(*at(overlay, "session_id").as_string(), "s-1");
}

}  // namespace
