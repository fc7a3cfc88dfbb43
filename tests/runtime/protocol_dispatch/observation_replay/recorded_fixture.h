#pragma once
// A recording written by the fixture builder of the tools (the way a capture
// leaves it: catalog, publication records, artifact folders) into a fresh
// temporary storage root, opened as a replay runtime.

#include <filesystem>
#include <string>

#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace handler_fixture {

class RecordedFixture {
public:
    explicit RecordedFixture(const recording_fixture::RecordingFixtureSpec& spec);
    ~RecordedFixture();
    RecordedFixture(const RecordedFixture&) = delete;
    RecordedFixture& operator=(const RecordedFixture&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The capture id, which is also the replay id.
    const std::string& replay_id() const { return built_.capture_id; }
    const recording_fixture::BuiltRecording& built() const { return built_; }
    observation_replay::ObservationReplayRuntime runtime() const;

private:
    std::filesystem::path root_;
    recording_fixture::BuiltRecording built_;
};

// The written answer of one request body through the viewer's entry, or what
// kept it from one.
std::string written_answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& body);

}  // namespace handler_fixture
