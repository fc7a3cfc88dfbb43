/*
 * Builds JSON request envelopes by joining raw string pieces around the few values a test wants to
 * vary, and picks failures and diagnostic codes out of the answers. Nothing is escaped or checked
 * on the way in, so a malformed argument gives a malformed envelope. Parameters that default to
 * "null" are pasted in as JSON, which means that a string value must bring its own quotes. The
 * functions are inline so that several test sources can include them in one program.
 */
#pragma once
// Request envelopes that several reads' tests send to the fixture recording
// through the replay entry, and readers of what the answers carry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/value.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace replay_fixture {

// Unlike the JSON fragments taken elsewhere, the id is put between quotes here, so it is passed
// without them.
inline std::string describe_request(std::string_view id = kReplayId) {
    return R"({"describe_observation_replay":{"replay":{"replay_id":")" + std::string(id) + R"("}}})";
}

// The first argument ends up inside the selected_channel_ids array, so it must be a
// comma-separated list of quoted ids. Left empty, it gives an empty array.
inline std::string view_request(std::string_view extra_viewport = "", std::uint64_t start = 0,
                                std::uint64_t end = 10000, std::string_view sample_artifact = "null") {
    return R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":"cap-1"},"sample_artifact_id":)" +
           std::string(sample_artifact) + R"(,"viewport":{"session_id":null,"selected_channel_ids":[)" +
           std::string(extra_viewport) + R"(],"visible_start_us":)" + std::to_string(start) + R"(,"visible_end_us":)" +
           std::to_string(end) +
           R"(,"plot_pixel_width":10,"plot_pixel_height":10,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
}

// Both arguments are text so that a test can send null, a number or a value of the wrong type.
inline std::string list_request(std::string_view max_replays = "null", std::string_view cursor = "null") {
    return R"({"list_observation_replays":{"max_replays":)" + std::string(max_replays) + R"(,"cursor":)" +
           std::string(cursor) + "}}";
}

// Each bound is a whole JSON object or null. The first is normally the text made by sample_bounds,
// whose name the parameter hides inside this function.
inline std::string window_request(std::string_view sample_bounds, std::string_view event_bounds = "null") {
    return R"({"inspect_observation_replay_window":{"replay":{"replay_id":"cap-1"},"sample_bounds":)" +
           std::string(sample_bounds) + R"(,"event_bounds":)" + std::string(event_bounds) + "}}";
}

// The limit is pasted in as JSON, so "5" sends a number and "null" sends no limit. The remaining
// bounds are sent as null.
inline std::string sample_bounds(std::string_view frame_count_limit, std::string_view channel_ids = "") {
    return R"({"frame_count_limit":)" + std::string(frame_count_limit) +
           R"(,"start_sample_index":null,"end_sample_index":null,"start_timestamp_us":null,"end_timestamp_us":null,)"
           R"("start_frame_sequence":null,"end_frame_sequence":null,"channel_ids":[)" +
           std::string(channel_ids) + R"(],"byte_limit":null})";
}

// For example, an artifact of "null" names none, while one written with its quotes names that
// artifact. The channel list follows the same rule, and an empty one sends an empty array.
inline std::string cursor_request(std::uint64_t cursor, std::string_view artifact = "null",
                                  std::string_view channels = "") {
    return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":"cap-1"},"sample_artifact_id":)" +
           std::string(artifact) + R"(,"cursor_us":)" + std::to_string(cursor) + R"(,"channel_ids":[)" +
           std::string(channels) + "]}}";
}

// Only the revision varies. The event artifact is one the fixture recording does not have, so this
// request suits tests of failures that come before or at the artifact lookup.
inline std::string raster_request(std::uint64_t revision) {
    return R"({"read_observation_replay_raster_prefix":{"replay":{"replay_id":"cap-1"},"replay_revision":)" +
           std::to_string(revision) +
           R"(,"event_artifact_id":"event-9","view_id":"camera","cursor_us":0,"request_generation":1,)"
           R"("after_sequence":null,"max_payload_bytes":1024}})";
}

// Equal start and end give an empty visible window, which the read refuses.
inline std::string overlay_request(std::uint64_t start, std::uint64_t end, std::string_view artifact = "null") {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":"cap-1"},"event_artifact_id":)" +
           std::string(artifact) + R"(,"viewport":{"session_id":"s-1","selected_channel_ids":[],"visible_start_us":)" +
           std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
           R"(,"plot_pixel_width":10,"plot_pixel_height":10,"device_pixel_ratio":null,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
}

// Returns a reference, not a copy, so keep the answer in a named value for as long as the result
// is used.
inline const codec::JsonValue& failure_of(const codec::JsonValue& answer) { return at(answer, "failure"); }

// Expects an array whose entries each have a string code. Order and duplicates are kept, so a test
// can compare the exact sequence.
inline std::vector<std::string> codes_of(const codec::JsonValue& diagnostics) {
    std::vector<std::string> out;
    for (const auto& d : *diagnostics.as_array()) out.push_back(*at(d, "code").as_string());
    return out;
}

}  // namespace replay_fixture
