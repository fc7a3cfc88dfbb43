#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

std::string describe_request(std::string_view id = kReplayId) {
    return R"({"describe_observation_replay":{"replay":{"replay_id":")" + std::string(id) + R"("}}})";
}

std::string view_request(std::string_view extra_viewport = "", std::uint64_t start = 0, std::uint64_t end = 10000,
                         std::string_view sample_artifact = "null") {
    return R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":"cap-1"},"sample_artifact_id":)" +
           std::string(sample_artifact) + R"(,"viewport":{"session_id":null,"selected_channel_ids":[)" +
           std::string(extra_viewport) + R"(],"visible_start_us":)" + std::to_string(start) + R"(,"visible_end_us":)" +
           std::to_string(end) +
           R"(,"plot_pixel_width":10,"plot_pixel_height":10,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
}

std::string list_request(std::string_view max_replays = "null", std::string_view cursor = "null") {
    return R"({"list_observation_replays":{"max_replays":)" + std::string(max_replays) + R"(,"cursor":)" +
           std::string(cursor) + "}}";
}

std::string window_request(std::string_view sample_bounds, std::string_view event_bounds = "null") {
    return R"({"inspect_observation_replay_window":{"replay":{"replay_id":"cap-1"},"sample_bounds":)" +
           std::string(sample_bounds) + R"(,"event_bounds":)" + std::string(event_bounds) + "}}";
}

std::string sample_bounds(std::string_view frame_count_limit, std::string_view channel_ids = "") {
    return R"({"frame_count_limit":)" + std::string(frame_count_limit) +
           R"(,"start_sample_index":null,"end_sample_index":null,"start_timestamp_us":null,"end_timestamp_us":null,)"
           R"("start_frame_sequence":null,"end_frame_sequence":null,"channel_ids":[)" +
           std::string(channel_ids) + R"(],"byte_limit":null})";
}

const JsonValue& failure_of(const JsonValue& answer) { return at(answer, "failure"); }

std::vector<std::string> codes_of(const JsonValue& diagnostics) {
    std::vector<std::string> out;
    for (const auto& d : *diagnostics.as_array()) out.push_back(*at(d, "code").as_string());
    return out;
}

TEST(ReplayEntry, AnswersOperationsItDoesNotAdmitAsUnsupported) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    struct Case {
        std::string request;
        std::string printed_name;
    };
    const Case cases[] = {
        {R"({"archive_observation_replay":{"replay":{"replay_id":"cap-1"}}})", "ArchiveObservationReplay"},
        {R"({"set_observation_replay_viewing":{"replay":{"replay_id":"cap-1"}}})", "SetObservationReplayViewing"},
        {R"({"run_observation_replay_repair":{"reason_code":null}})", "RunObservationReplayRepair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed_name);
        const JsonValue failure = failure_of(answer(runtime, c.request));
        EXPECT_EQ(*at(failure, "code").as_string(), "unsupported_protocol_operation");
        EXPECT_EQ(*at(failure, "message").as_string(), "protocol operation " + c.printed_name + " is not supported");
        EXPECT_TRUE(at(failure, "explanation").is_null());
    }
}

TEST(ReplayEntry, DescribesTheFixtureRecording) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue described = at(answer(runtime, describe_request()), "observation_replay_description");
    const JsonValue& summary = at(described, "summary");
    EXPECT_EQ(*at(summary, "replay_id").as_string(), "cap-1");
    EXPECT_EQ(*at(summary, "name").as_string(), "Bench run");
    EXPECT_EQ(*at(at(summary, "timebase"), "timebase_id").as_string(), "cap-1-runtime-ingestion-monotonic");
    const auto& tracks = *at(summary, "tracks").as_array();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(*at(at(tracks[0], "artifact"), "uri").as_string(), "artifact://sample-streams/sample-1");
    EXPECT_EQ(codes_of(at(summary, "diagnostics")),
              std::vector<std::string>{"observation_replay_missing_event_stream"});
    EXPECT_EQ(at(at(described, "sample_descriptor"), "channels").as_array()->size(), 3u);
    const JsonValue& extent = at(described, "sample_time_extent");
    EXPECT_EQ(at(extent, "start_us"), JsonValue(std::uint64_t{0}));
    EXPECT_EQ(at(extent, "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    EXPECT_EQ(at(described, "sample_displays_applicable"), JsonValue(true));
    // The invalid frame 3 ends the state's run: it begins again at frame 4.
    const JsonValue& occurrences = at(described, "state_occurrence_index");
    const auto& states = *at(occurrences, "states").as_array();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(*at(states[0], "lane_id").as_string(), "mode-on");
    EXPECT_EQ(*at(states[0], "timestamps_us").as_array(), (codec::JsonArray{std::uint64_t{0}, std::uint64_t{4000}}));
    EXPECT_EQ(at(states[0], "active_duration_us"), JsonValue(std::uint64_t{9000}));
    EXPECT_EQ(at(occurrences, "total_occurrence_count"), JsonValue(std::uint64_t{2}));
    EXPECT_EQ(at(occurrences, "max_occurrences_per_state"), JsonValue(std::uint64_t{4096}));
}

TEST(ReplayEntry, ListsTheRecording) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue list = at(answer(runtime, list_request()), "observation_replay_list");
    const auto& replays = *at(list, "replays").as_array();
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(*at(replays[0], "replay_id").as_string(), "cap-1");
    EXPECT_EQ(list.find("next_cursor"), nullptr);
    EXPECT_EQ(*at(list, "subsystem_health").as_string(), "healthy");
}

// The answer exactly as the entry writes it.
std::string answer_text(observation_replay::ObservationReplayRuntime& runtime, const std::string& request_json) {
    auto request = parse_protocol_request_body(request_json);
    EXPECT_TRUE(request);
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    EXPECT_TRUE(result);
    std::string text;
    EXPECT_TRUE(write_protocol_response_payload(*result, text));
    return text;
}

// The object text that starts at `from`, up to its matching brace.
std::string object_text_at(const std::string& text, std::size_t from) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return text.substr(from, i + 1 - from);
        }
    }
    return {};
}

TEST(ReplayEntry, ListedSummaryIsByteForByteTheDescribedOne) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const std::string list = answer_text(runtime, list_request());
    const std::string described = answer_text(runtime, describe_request());
    const std::string list_head = R"({"observation_replay_list":{"replays":[)";
    ASSERT_TRUE(list.starts_with(list_head)) << list;
    const std::size_t summary_at = described.find(R"("summary":{)");
    ASSERT_NE(summary_at, std::string::npos) << described;
    const std::string listed = object_text_at(list, list_head.size());
    EXPECT_EQ(listed, object_text_at(described, summary_at + 10));
    // Declaration order, not byte order: the id comes before the name.
    EXPECT_LT(listed.find(R"("replay_id")"), listed.find(R"("name")"));
}

TEST(ReplayEntry, DumpsAWindowOfSampleFrames) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue window = at(answer(runtime, window_request(sample_bounds("3"))), "observation_replay_window");
    EXPECT_EQ(*at(at(window, "summary"), "replay_id").as_string(), "cap-1");
    const JsonValue& dump = at(window, "sample_dump");
    const auto& frames = *at(dump, "frames").as_array();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(at(frames[2], "timestamp_us"), JsonValue(std::uint64_t{2000}));
    EXPECT_EQ(at(dump, "truncated"), JsonValue(true));
}

// A host with a resident-session dispatcher installs it as the context's
// hook; the dispatcher hands it exactly the operations it has no case for.
TEST(ReplayDispatcher, HandsOperationsOutsideItsCasesToTheResidentHook) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    auto dispatch = [](observation_replay::ReplayRequestContext& context, const std::string& request_json) {
        auto request = parse_protocol_request_body(request_json);
        EXPECT_TRUE(request) << request.error().to_string();
        return observation_replay::dispatch_observation_replay_request(context, std::move(*request));
    };
    auto text_of = [](const observation_replay::DispatchResult& result) {
        std::string text;
        if (result) {
            EXPECT_TRUE(write_protocol_response_payload(*result, text));
        }
        return text;
    };
    std::vector<ProtocolOperationKind> handed;
    auto hooked = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);
    hooked.resident_runtime = [&](ProtocolOperationKind kind, std::optional<ExplanationReference> explanation,
                                  ProtocolRequestPayload) -> observation_replay::DispatchResult {
        EXPECT_FALSE(explanation);
        handed.push_back(kind);
        return std::unexpected(observation_replay::ReplayDispatchError{"resident refusal"});
    };
    auto bare = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);

    const std::string described = text_of(dispatch(hooked, describe_request()));
    EXPECT_TRUE(described.starts_with(R"({"observation_replay_description":)")) << described;
    EXPECT_EQ(described, text_of(dispatch(bare, describe_request())));
    EXPECT_TRUE(handed.empty());

    const std::string health = R"("inspect_runtime_health")";
    auto refused = dispatch(hooked, health);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "resident refusal");
    EXPECT_EQ(handed, std::vector<ProtocolOperationKind>{ProtocolOperationKind::inspect_runtime_health});
    EXPECT_EQ(text_of(dispatch(bare, health)),
              R"({"failure":{"code":"unsupported_protocol_operation",)"
              R"("message":"protocol operation InspectRuntimeHealth is not supported","explanation":null}})");
}

TEST(ReplayView, ProjectsRawSamplesIntoDisplayBuckets) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue first = answer(runtime, view_request());
    const JsonValue& view = at(first, "observation_replay_plorimeth_view");
    const JsonValue& projection = at(view, "projection");
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{10}));
    const auto& channels = *at(projection, "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);  // the state channel is not a waveform
    EXPECT_EQ(*at(channels[0], "channel_id").as_string(), "a");
    const auto& buckets = *at(channels[0], "buckets").as_array();
    ASSERT_EQ(buckets.size(), 10u);
    // Frame k lies at k ms and holds 2k at scale 1/2.
    EXPECT_EQ(at(buckets[2], "y_min"), JsonValue(2.0));
    EXPECT_EQ(at(buckets[2], "sample_count"), JsonValue(std::uint64_t{1}));
    EXPECT_EQ(*at(buckets[2], "coverage").as_string(), "representative");
    // Frame 3 is invalid: counted nowhere, flagged, coverage missing.
    EXPECT_EQ(at(buckets[3], "sample_count"), JsonValue(std::uint64_t{0}));
    EXPECT_TRUE(at(buckets[3], "y_min").is_null());
    EXPECT_EQ(*at(buckets[3], "coverage").as_string(), "missing");
    EXPECT_EQ(*at(buckets[3], "quality_flags").as_array(), (codec::JsonArray{"contains_invalid_frame"}));
    EXPECT_EQ(at(at(view, "sample_time_extent"), "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    const auto codes = codes_of(at(view, "diagnostics"));
    EXPECT_EQ(codes.back(), "observation_replay_plorimeth_tiles_sidecar_missing");

    // The same request again is one lookup in the projection section.
    EXPECT_EQ(answer(runtime, view_request()), first);
    EXPECT_EQ(runtime.replay_cache->view_projections.counters.hits, 1u);
    EXPECT_EQ(runtime.replay_cache->sample_data.counters.misses, 1u);
}

TEST(ReplayView, AChannelSelectedManyTimesIsPlottedOnce) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    std::string repeated = R"("b")";
    for (int i = 0; i < 200; ++i) repeated += R"(,"a","b")";
    const JsonValue view = at(answer(runtime, view_request(repeated)), "observation_replay_plorimeth_view");
    const auto& channels = *at(at(view, "projection"), "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(*at(channels[0], "channel_id").as_string(), "b");
    EXPECT_EQ(*at(channels[1], "channel_id").as_string(), "a");
    // The same projection as the channels named once each.
    EXPECT_EQ(at(answer(runtime, view_request(R"("b","a")")), "observation_replay_plorimeth_view"), view);
    // A repeated id does not hide an unknown one.
    const JsonValue unknown = failure_of(answer(runtime, view_request(R"("a","a","zzz","a")")));
    EXPECT_EQ(*at(unknown, "code").as_string(), "observation_replay_plorimeth_channel_unknown");
}

TEST(ReplayView, CapsTheBucketCountAndWarns) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    std::string request = view_request();
    request.replace(request.find("\"plot_pixel_width\":10"), 21, "\"plot_pixel_width\":3000");
    const JsonValue projection = at(at(answer(runtime, request), "observation_replay_plorimeth_view"), "projection");
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{2048}));
    EXPECT_EQ(at(projection, "drawable_device_pixel_width"), JsonValue(std::uint64_t{3000}));
    EXPECT_EQ(*at(projection, "display_pressure").as_array(), (codec::JsonArray{"projection_bucket_count_capped"}));
}

// The recording's own pressure codes join each answer's projection, never the
// projection the cache shares: asked again, a view carries each code once.
TEST(ReplayView, RecordingPressureJoinsEachAnswerAndNotTheCachedView) {
    TempRecording recording(default_spec());
    recording.catalog.artifacts.at(std::string(kSampleArtifactId))
        .diagnostics.push_back({"transport_loss", "frames lost"});
    recording.write_catalog();
    auto runtime = recording.runtime();
    std::string capped = view_request();
    capped.replace(capped.find("\"plot_pixel_width\":10"), 21, "\"plot_pixel_width\":3000");
    const struct {
        std::string request;
        codec::JsonArray pressure;
    } cases[] = {{view_request(), {"transport_loss"}}, {capped, {"projection_bucket_count_capped", "transport_loss"}}};
    for (const auto& c : cases) {
        const JsonValue first = answer(runtime, c.request);
        EXPECT_EQ(*at(at(at(first, "observation_replay_plorimeth_view"), "projection"), "display_pressure").as_array(),
                  c.pressure);
        EXPECT_EQ(answer(runtime, c.request), first);
    }
    EXPECT_EQ(runtime.replay_cache->view_projections.counters.hits, 2u);
}

// Two diagnostics of one code (their texts differ) are one reason the view
// shows less: the code is listed once, as the event overlay lists it.
TEST(ReplayView, APressureCodeReportedTwiceIsListedOnce) {
    TempRecording recording(default_spec());
    auto& diagnostics = recording.catalog.artifacts.at(std::string(kSampleArtifactId)).diagnostics;
    diagnostics.push_back({"transport_loss", "frames lost"});
    diagnostics.push_back({"capture_pre_window_incomplete", "window started late"});
    diagnostics.push_back({"transport_loss", "producer sequence has a gap"});
    recording.write_catalog();
    auto runtime = recording.runtime();
    const JsonValue projection =
        at(at(answer(runtime, view_request()), "observation_replay_plorimeth_view"), "projection");
    EXPECT_EQ(*at(projection, "display_pressure").as_array(),
              (codec::JsonArray{"transport_loss", "capture_pre_window_incomplete"}));
}

TEST(ReplayView, AnEventOnlyReplayAnswersAnEmptyView) {
    TempRecording recording(default_spec());
    recording.make_event_only(1500);
    auto runtime = recording.runtime();
    const JsonValue view = at(answer(runtime, view_request()), "observation_replay_plorimeth_view");
    EXPECT_EQ(view.find("sample_artifact"), nullptr);
    // The event track's healthy generation covers [0, 10000): that is the
    // replay clock, so the display axis starts at 0 whatever the artifact's
    // own origin.
    EXPECT_EQ(at(view, "display_time_origin_us"), JsonValue(std::uint64_t{0}));
    EXPECT_EQ(at(at(view, "replay_time_extent"), "end_us_exclusive"), JsonValue(std::uint64_t{10000}));
    const JsonValue& projection = at(view, "projection");
    EXPECT_TRUE(at(projection, "channels").as_array()->empty());
    EXPECT_EQ(at(projection, "bucket_count"), JsonValue(std::uint64_t{10}));
    const auto codes = codes_of(at(view, "diagnostics"));
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], "observation_replay_missing_sample_stream");
    EXPECT_EQ(codes.back(), "observation_replay_event_overlay_deferred");

    // An invalid viewport still fails rather than answering an empty view.
    const JsonValue failure = failure_of(answer(runtime, view_request("", 7, 7)));
    EXPECT_EQ(*at(failure, "code").as_string(), "observation_replay_plorimeth_viewport_invalid");
    EXPECT_EQ(*at(failure, "message").as_string(),
              "plorimeth replay projection visible_start_us must be before visible_end_us");
}

// Every failure code that a small recording can be made to produce.
TEST(ReplayFailures, EachCodeFromTheFixture) {
    struct Case {
        std::string name;
        std::function<void(TempRecording&)> damage;
        std::string request;
        std::string code;
        std::string message;  // empty: not compared
    };
    const std::string safe_view = "The requested recording view parameters are invalid.";
    const Case cases[] = {
        {"unknown replay",
         {},
         describe_request("nope"),
         "observation_replay_unknown",
         "observation replay is not present in runtime publication state"},
        {"empty visible range",
         {},
         view_request("", 5000, 5000),
         "observation_replay_plorimeth_viewport_invalid",
         "plorimeth replay projection visible_start_us must be before visible_end_us"},
        {"unknown channel",
         {},
         view_request(R"("zzz")"),
         "observation_replay_plorimeth_channel_unknown",
         "The requested channel is not declared by this recording stream."},
        {"unknown sample artifact",
         {},
         view_request("", 0, 10000, R"("sample-9")"),
         "observation_replay_sample_artifact_unknown",
         "sample stream artifact id is not present in observation replay"},
        {"window without bounds",
         {},
         window_request("null"),
         "observation_replay_window_bounds_empty",
         "observation replay window request has no stream bounds"},
        {"window with empty sample bounds",
         {},
         window_request(sample_bounds("null")),
         "observation_replay_window_bounds_empty",
         "sample replay window bounds are empty"},
        {"list limit zero",
         {},
         list_request("0"),
         "observation_replay_list_limit_invalid",
         "observation replay list limit must be greater than zero"},
        {"list cursor not a number",
         {},
         list_request("null", R"("1x")"),
         "observation_replay_list_cursor_invalid",
         "observation replay list cursor is invalid"},
        {"list cursor past the store",
         {},
         list_request("null", R"("+2")"),
         "observation_replay_list_cursor_invalid",
         "observation replay list cursor is invalid"},
        {"descriptor missing", [](TempRecording& r) { std::filesystem::remove(r.sample_folder() / "descriptor.json"); },
         describe_request(), "observation_replay_saved_data_missing", "observation_replay_saved_data_missing"},
        {"descriptor not JSON", [](TempRecording& r) { std::ofstream(r.sample_folder() / "descriptor.json") << "{"; },
         describe_request(), "observation_replay_saved_data_corrupt", "observation_replay_saved_data_corrupt"},
        {"packed index invalid",
         [](TempRecording& r) {
             r.index.format_version = 1;
             r.write_index();
         },
         describe_request(), "observation_replay_saved_data_corrupt", "observation_replay_saved_data_corrupt"},
        {"body shorter than its index",
         [](TempRecording& r) { std::ofstream(r.sample_folder() / "frames" / "body-0.bin") << "x"; }, view_request(),
         "observation_replay_plorimeth_projection_failed", "The recording's data view could not be projected."},
        {"body path leaves the folder",
         [](TempRecording& r) {
             r.index.chunks[0].body_file = "../../escape.bin";
             r.write_index();
         },
         view_request(), "observation_replay_plorimeth_projection_failed", ""},
        {"catalog unreadable",
         [](TempRecording& r) { std::ofstream(stream_artifact::stream_artifact_catalog_path(r.root())) << "{"; },
         describe_request(), "observation_recording_unpack_failed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempRecording recording(default_spec());
        if (c.damage) c.damage(recording);
        auto runtime = recording.runtime();
        const JsonValue failure = failure_of(answer(runtime, c.request));
        EXPECT_EQ(*at(failure, "code").as_string(), c.code);
        if (!c.message.empty()) {
            EXPECT_EQ(*at(failure, "message").as_string(), c.message);
        }
        EXPECT_TRUE(at(failure, "explanation").is_null());
    }
}

TEST(ReplayFailures, MappedFailuresCarryTheReaderPresentation) {
    TempRecording recording(default_spec());
    std::filesystem::remove(recording.sample_folder() / "descriptor.json");
    auto runtime = recording.runtime();
    const JsonValue failure = failure_of(answer(runtime, describe_request()));
    const JsonValue& presentation = at(failure, "presentation");
    // Each part is a presentation payload carrying a reference.
    const JsonValue& summary = at(at(presentation, "summary"), "reference");
    EXPECT_EQ(*at(summary, "presentation_id").as_string(), "observation_replay_saved_data_missing.reader-summary");
    EXPECT_EQ(*at(summary, "fallback_text").as_string(), "The saved data for this recording is missing.");
    const JsonValue& detail = at(at(presentation, "detail"), "reference");
    EXPECT_EQ(*at(detail, "owner").as_string(), "runtime_system");
    EXPECT_TRUE(at(detail, "fallback_text").as_string()->starts_with("Reader diagnostic: "));
}

}  // namespace
