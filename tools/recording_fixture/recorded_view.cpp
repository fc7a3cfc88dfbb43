/*
 * Opens a library folder for replay and asks it for one plot view, with JSON text going in and
 * coming out. A caller first builds a runtime from the folder, can look up the id of a sample
 * artifact of the capture, and passes both to the view function. The runtime and the lookup each
 * load the catalog for themselves, so neither depends on the other having run. Failures come back
 * as the error string of the result.
 */
#include "tools/recording_fixture/recorded_view.h"

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"

namespace recording_fixture {

// The catalog and the store are loaded here and moved into the runtime. If either cannot be loaded
// there is no runtime at all, not one with a part left empty.
std::expected<observation_replay::ObservationReplayRuntime, std::string> open_replay_runtime(
    const std::filesystem::path& storage_root) {
    auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(storage_root));
    if (!store) return std::unexpected(std::string("observation store is unreadable"));
    return observation_replay::new_observation_replay_runtime(storage, std::move(*catalog), std::move(*store));
}

std::expected<std::string, std::string> largest_sample_artifact(const std::filesystem::path& storage_root,
                                                                const std::string& capture_id) {
    auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    // Points into the loaded catalog, so it holds only while `catalog` lives; the return copies
    // the id out before that ends.
    const RuntimeStreamArtifactManifest* largest = nullptr;
    // Only a strictly larger artifact replaces the current one, so on a tie the first in the map's
    // order stays: byte counts 100, 300, 300 give the second.
    for (const auto& [id, artifact] : catalog->artifacts)
        if (artifact.capture_id == capture_id && artifact.artifact_kind == RuntimeStreamArtifactKind::SampleStream &&
            (!largest || artifact.payload_summary.byte_count > largest->payload_summary.byte_count))
            largest = &artifact;
    if (!largest) return std::unexpected("capture " + capture_id + " has no sample artifact");
    return largest->artifact_id;
}

std::expected<std::string, std::string> answer_plot_view(observation_replay::ObservationReplayRuntime& runtime,
                                                         const std::string& capture_id,
                                                         const std::string& sample_artifact_id, std::uint64_t start_us,
                                                         std::uint64_t end_us, std::uint32_t width) {
    // The ids go between the quotes as they are, without escaping, so they must contain no quote
    // or backslash. Start 0, end 1000 and width 800 give
    // `"visible_start_us":0,"visible_end_us":1000,"plot_pixel_width":800`.
    const std::string body = R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + capture_id +
                             R"("},"sample_artifact_id":")" + sample_artifact_id +
                             R"(","viewport":{"session_id":null,"selected_channel_ids":[],)"
                             R"("visible_start_us":)" +
                             std::to_string(start_us) + R"(,"visible_end_us":)" + std::to_string(end_us) +
                             R"(,"plot_pixel_width":)" + std::to_string(width) +
                             R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
                             R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    auto request = parse_protocol_request_body(body);
    if (!request) return std::unexpected("request: " + request.error().to_string());
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    if (!result) return std::unexpected(std::string("the view was not dispatched"));
    std::string text;
    if (!write_protocol_response_payload(*result, text)) return std::unexpected(std::string("answer not writable"));
    // An answer can be dispatched and written and still be of another kind, so the text is
    // searched for the view's key. The error quotes at most the first 400 characters of what came
    // instead.
    if (text.find("\"observation_replay_plorimeth_view\"") == std::string::npos)
        return std::unexpected("not a view: " + text.substr(0, 400));
    return text;
}

}  // namespace recording_fixture
