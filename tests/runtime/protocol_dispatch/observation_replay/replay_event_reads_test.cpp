// Replay reads of an event stream through the replay entry, over recordings
// written by the recording fixture builder: the event part of the
// description, the event dump of a window, the segment-mapped overlay, and
// the failures of those reads that a fixture can provoke.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_event_overlay.h"
#include "tests/support/files.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace event_stream_reads {

using codec::JsonValue;
namespace fs = std::filesystem;

struct Recording {
    Recording() {
        recording_fixture::RecordingFixtureSpec spec;
        spec.sample_streams.push_back({});
        spec.event_streams.push_back({});  // ten markers 1 ms apart
        auto built = recording_fixture::write_recording_fixture(folder.path, spec);
        EXPECT_TRUE(built) << built.error();
        capture_id = built->capture_id;
        event_artifact_id = built->artifact_ids.back();
    }
    observation_replay::ObservationReplayRuntime runtime() const {
        auto storage = recording_storage::open_recording_storage_from_path(folder.path);
        auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
        auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(folder.path));
        EXPECT_TRUE(catalog && store);
        return observation_replay::new_observation_replay_runtime(storage, std::move(*catalog), std::move(*store));
    }
    fs::path event_folder() const {
        return stream_artifact::event_stream_artifact_folder(folder.path, event_artifact_id);
    }

    test_support::TempFolder folder;
    std::string capture_id;
    std::string event_artifact_id;
};

JsonValue send(observation_replay::ObservationReplayRuntime& runtime, const std::string& request) {
    auto parsed = parse_protocol_request_body(request);
    EXPECT_TRUE(parsed) << parsed.error().to_string();
    auto answered = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*parsed));
    EXPECT_TRUE(answered);
    std::string text;
    EXPECT_TRUE(write_protocol_response_payload(*answered, text));
    auto value = codec::parse_json(text);
    EXPECT_TRUE(value);
    return std::move(*value);
}

const JsonValue& at(const JsonValue& v, std::string_view key) {
    static const JsonValue missing;
    const JsonValue* found = v.find(key);
    EXPECT_TRUE(found) << "missing " << key;
    return found ? *found : missing;
}

std::uint64_t number(const JsonValue& v) {
    const auto* n = std::get_if<std::uint64_t>(&v.data);
    return n ? *n : 0;
}

std::string describe(const Recording& r) {
    return R"({"describe_observation_replay":{"replay":{"replay_id":")" + r.capture_id + R"("}}})";
}

std::string window(const Recording& r, std::string_view event_bounds, std::string_view sample_bounds = "null") {
    return R"({"inspect_observation_replay_window":{"replay":{"replay_id":")" + r.capture_id +
           R"("},"sample_bounds":)" + std::string(sample_bounds) + R"(,"event_bounds":)" + std::string(event_bounds) +
           "}}";
}

std::string event_bounds(std::string_view record_count_limit) {
    return R"({"record_count_limit":)" + std::string(record_count_limit) +
           R"(,"start_timestamp":null,"end_timestamp":null,"start_chunk_sequence":null,"end_chunk_sequence":null,)"
           R"("event_kind_indexes":[],"source_indexes":[],"byte_limit":null})";
}

TEST(ReplayEventReads, TheDescriptionCarriesTheEventStream) {
    Recording recording;
    auto runtime = recording.runtime();
    const JsonValue answer = send(runtime, describe(recording));
    const JsonValue& described = at(answer, "observation_replay_description");
    EXPECT_TRUE(at(described, "event_descriptor").is_object());
    const JsonValue& markers = at(described, "event_marker_index");
    EXPECT_EQ(number(at(markers, "total_count")), 10u);
    EXPECT_EQ(at(markers, "markers").as_array()->size(), 10u);
    EXPECT_EQ(at(markers, "truncated"), JsonValue(false));
    EXPECT_EQ(at(described, "sample_displays_applicable"), JsonValue(true));
    EXPECT_TRUE(at(described, "display_time_origin_us").is_number());
    // The replay extent covers the event stream's own extent too.
    const JsonValue& extent = at(described, "replay_time_extent");
    EXPECT_GE(number(at(extent, "end_us_exclusive")), 9001u);
}

TEST(ReplayEventReads, AWindowDumpsEventRecords) {
    Recording recording;
    auto runtime = recording.runtime();
    const JsonValue answer = send(runtime, window(recording, event_bounds("3")));
    const JsonValue& dump = at(at(answer, "observation_replay_window"), "event_dump");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(at(dump, "events").as_array()->size(), 3u);
    EXPECT_EQ(at(dump, "truncated"), JsonValue(true));
    EXPECT_FALSE(at(answer, "observation_replay_window").find("sample_dump"));
}

TEST(ReplayEventReads, FailuresOfTheEventReads) {
    struct Case {
        std::string name;
        std::function<void(const Recording&)> damage;
        std::function<std::string(const Recording&)> request;
        std::string code;
        std::string message;  // empty: not compared
    };
    const Case cases[] = {
        {"empty event bounds",
         {},
         [](const Recording& r) { return window(r, event_bounds("null")); },
         "observation_replay_window_bounds_empty",
         "event replay window bounds are empty"},
        {"event descriptor missing", [](const Recording& r) { fs::remove(r.event_folder() / "descriptor.json"); },
         [](const Recording& r) { return describe(r); }, "observation_replay_saved_data_missing", ""},
        {"event chunk index unreadable as a dump",
         [](const Recording& r) {
             for (const auto& entry : fs::recursive_directory_iterator(r.event_folder() / "chunks"))
                 if (entry.is_regular_file()) std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "x";
         },
         [](const Recording& r) { return window(r, event_bounds("3")); }, "observation_replay_saved_data_corrupt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording;
        if (c.damage) c.damage(recording);
        auto runtime = recording.runtime();
        const JsonValue answer = send(runtime, c.request(recording));
        const JsonValue& failure = at(answer, "failure");
        EXPECT_EQ(*at(failure, "code").as_string(), c.code);
        if (!c.message.empty()) {
            EXPECT_EQ(*at(failure, "message").as_string(), c.message);
        }
    }
}

TEST(ReplayEventReads, SegmentMappedOverlayShowsOnlyWhatTheSegmentsShow) {
    Recording recording;
    auto runtime = recording.runtime();
    auto context = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);
    // Events at 0, 1000, ..., 9000.  Replay [0, 2500) shows source [0, 2500];
    // replay [2500, 5000) shows source [6000, 8500].
    const std::vector<observation_replay::DisplaySegment> segments{{"a", 0, 2500, 0, 2500},
                                                                   {"b", 2500, 5000, 6000, 8500}};
    ProtocolPlorimethViewViewport viewport;
    viewport.visible_start_us = 0;
    viewport.visible_end_us = 5000;
    viewport.plot_pixel_width = 50;
    viewport.plot_pixel_height = 10;
    auto overlay = observation_replay::project_segment_mapped_event_overlay(context, recording.event_artifact_id,
                                                                            segments, viewport, {}, {});
    ASSERT_TRUE(overlay) << overlay.error().message;
    std::vector<std::uint64_t> times;
    for (const auto& m : overlay->markers) times.push_back(m.timestamp);
    EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 1000, 2000, 2500, 3500, 4500}));
    EXPECT_EQ(overlay->bucket_count, 50u);
    EXPECT_EQ(overlay->markers[3].x_bucket_index, 25u);
    // Events between the two source intervals never reach the caps.
    EXPECT_EQ(overlay->omitted_marker_count, 0u);

    viewport.visible_start_us = 6000;  // beyond every segment
    viewport.visible_end_us = 7000;
    auto empty = observation_replay::project_segment_mapped_event_overlay(context, recording.event_artifact_id,
                                                                          segments, viewport, {}, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->markers.empty());
    EXPECT_EQ(empty->bucket_count, 0u);
}

}  // namespace event_stream_reads
