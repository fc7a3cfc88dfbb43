#pragma once
// The recording of a sample stream and a marker event stream that several
// reads' tests write with the fixture builder of the tools, and the request
// texts they send it through the replay entry.
#include <cstdint>
#include <string>

#include "protocol/codec/value.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace replay_fixture {

inline recording_fixture::RecordingFixtureSpec samples_and_markers() {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.frame_count = 100;  // [0, 100000) at 1 kHz
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = 10;  // every millisecond from 0
    spec.event_streams.push_back(markers);
    return spec;
}

inline std::uint64_t revision_of(observation_replay::ObservationReplayRuntime& runtime, const std::string& replay) {
    const codec::JsonValue described =
        answer(runtime, R"({"describe_observation_replay":{"replay":{"replay_id":")" + replay + R"("}}})");
    return *std::get_if<std::uint64_t>(
        &at(at(at(described, "observation_replay_description"), "summary"), "revision").data);
}

inline std::string raster_request(const std::string& replay, std::uint64_t revision, const std::string& artifact,
                                  std::uint64_t cursor) {
    return R"({"read_observation_replay_raster_prefix":{"replay":{"replay_id":")" + replay +
           R"("},"replay_revision":)" + std::to_string(revision) + R"(,"event_artifact_id":")" + artifact +
           R"(","view_id":"camera","cursor_us":)" + std::to_string(cursor) +
           R"(,"request_generation":1,"after_sequence":null,"max_payload_bytes":1024}})";
}

}  // namespace replay_fixture
