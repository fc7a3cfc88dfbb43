#pragma once
// A plot view of a recorded capture asked the way the page asks it: a
// replay runtime over a library folder, the view request dispatched through
// the replay router, and the answer written as the text the page receives.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace recording_fixture {

std::expected<observation_replay::ObservationReplayRuntime, std::string> open_replay_runtime(
    const std::filesystem::path& storage_root);

// The sample artifact of the capture that holds the most frame bytes.
std::expected<std::string, std::string> largest_sample_artifact(const std::filesystem::path& storage_root,
                                                                const std::string& capture_id);

// The written answer of a view of one sample artifact over [start_us,
// end_us) that is `width` pixels wide.
std::expected<std::string, std::string> answer_plot_view(observation_replay::ObservationReplayRuntime& runtime,
                                                         const std::string& capture_id,
                                                         const std::string& sample_artifact_id, std::uint64_t start_us,
                                                         std::uint64_t end_us, std::uint32_t width);

}  // namespace recording_fixture
