/*
 * Recording writes its fixture into its own folder on construction and keeps the ids that requests
 * and paths are built from. runtime() loads storage, catalog and observation store from that
 * folder. describe() and window() give request text, with event_bounds() filling one part of a
 * window, and send() takes such text through parsing, dispatch and writing, then parses the answer
 * so that at() and number() can pick values out.
 */
#pragma once
// A recording with a sample stream and an event stream of ten markers 1 ms
// apart, written by the recording fixture builder, and the requests the
// event-stream reads' tests send it through the replay entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/recording_storage/observation_store.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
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
        // Taken as the last artifact written; event_folder() points elsewhere if another stream's
        // id ever comes after it.
        event_artifact_id = built->artifact_ids.back();
    }
    // Each call loads the folder again, so a runtime made after a test has changed files starts
    // from what is then on disk.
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

inline JsonValue send(observation_replay::ObservationReplayRuntime& runtime, const std::string& request) {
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

// A missing key fails the test but still gives a reference, to a static empty value, so nested
// lookups can go on. A found value lies inside v, which must outlive the result.
inline const JsonValue& at(const JsonValue& v, std::string_view key) {
    static const JsonValue missing;
    const JsonValue* found = v.find(key);
    EXPECT_TRUE(found) << "missing " << key;
    return found ? *found : missing;
}

// Anything not held as an unsigned 64-bit integer reads as 0, so an expected 0 alone does not
// prove the field was a number.
inline std::uint64_t number(const JsonValue& v) {
    const auto* n = std::get_if<std::uint64_t>(&v.data);
    return n ? *n : 0;
}

inline std::string describe(const Recording& r) {
    return R"({"describe_observation_replay":{"replay":{"replay_id":")" + r.capture_id + R"("}}})";
}

// Both bounds are pasted in as raw JSON, so the default "null" arrives as a JSON null, not as a
// string.
inline std::string window(const Recording& r, std::string_view event_bounds, std::string_view sample_bounds = "null") {
    return R"({"inspect_observation_replay_window":{"replay":{"replay_id":")" + r.capture_id +
           R"("},"sample_bounds":)" + std::string(sample_bounds) + R"(,"event_bounds":)" + std::string(event_bounds) +
           "}}";
}

// The limit is raw JSON too: "5" gives "record_count_limit":5, and "null" leaves it unset like the
// other bounds.
inline std::string event_bounds(std::string_view record_count_limit) {
    return R"({"record_count_limit":)" + std::string(record_count_limit) +
           R"(,"start_timestamp":null,"end_timestamp":null,"start_chunk_sequence":null,"end_chunk_sequence":null,)"
           R"("event_kind_indexes":[],"source_indexes":[],"byte_limit":null})";
}

}  // namespace event_stream_reads
