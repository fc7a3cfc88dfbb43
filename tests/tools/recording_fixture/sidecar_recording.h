/*
 * Writes a small recording with a tile sidecar into a temporary folder and puts JSON requests to a
 * replay runtime opened on it. The constructor of the recording does the writing, and its other
 * methods read the files back or build request texts. The free function that answers a request
 * opens a new runtime from disk each time, so changes a test makes to the sidecar between two
 * requests take effect in the second. Failures are thrown as std::logic_error rather than reported
 * through the test framework. The folder goes away with the object, so the object must outlive
 * what reads from it.
 */
#pragma once
// A recording written with its tile sidecar by the stream core's writer, opened
// as a replay runtime, and the tile and view requests the tests of the tiles
// and view reads and of the writer's sidecar send it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/recording_storage/observation_store.h"
#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/stored/tile_sidecar_manifest.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/support/files.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace sidecar_recording {

namespace fs = std::filesystem;
using codec::JsonValue;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a read straight afterwards sees the new bytes. Earlier content is replaced.
inline void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A continuous recording of two channels, 1000 frames at 1 kHz, written with
// its tile sidecar by the stream core's writer.
struct SidecarRecording {
    SidecarRecording() {
        // The counter is shared by the recordings of one process and the process id tells
        // processes apart, so two recordings alive at once never share a folder.
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("tile-sidecars-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        samples.channel_count = 2;
        samples.frame_count = 1000;
        // 1000 frames at 256 to a chunk give three full chunks and a last one of 232.
        samples.frames_per_chunk = 256;
        samples.tile_sidecar = true;
        spec.sample_streams.push_back(samples);
        auto built = recording_fixture::write_recording_fixture(root, spec);
        if (!built) throw std::logic_error(built.error());
        capture_id = built->capture_id;
        artifact_id = built->artifact_ids.at(0);
        sidecar = stream_artifact::sample_stream_artifact_folder(root, artifact_id) / "plorimeth-tiles";
    }
    ~SidecarRecording() { fs::remove_all(root); }

    // Loads the catalog and the store from the files on each call; nothing is kept from an earlier
    // runtime. Both are checked before they are moved into the runtime.
    observation_replay::ObservationReplayRuntime runtime() const {
        auto storage = recording_storage::open_recording_storage_from_path(root);
        auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
        auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(root));
        if (!catalog || !store) throw std::logic_error("fixture storage");
        return observation_replay::new_observation_replay_runtime(storage, std::move(*catalog), std::move(*store));
    }
    RuntimePlorimethTileSidecarManifest manifest() const {
        auto m =
            stored::read_runtime_plorimeth_tile_sidecar_manifest(test_support::read_file(sidecar / "manifest.json"));
        if (!m) throw std::logic_error("manifest");
        return *m;
    }
    // Reads the manifest, lets `change` edit the parsed form and writes it back over the file. The
    // tile data stays as it was, so a test can make the two disagree. It is const because only
    // files change, not the members.
    void rewrite(const std::function<void(RuntimePlorimethTileSidecarManifest&)>& change) const {
        auto m = manifest();
        change(m);
        write(sidecar / "manifest.json", codec::write_json_pretty(m));
    }
    // `extra` is raw JSON placed after the time range, so it must begin with a comma, as in
    // `,"level_id":"level-0"`. The default range covers the first 200 ms, with the end left out.
    // Nothing is escaped, so the text must already be valid JSON.
    std::string tiles_request(const std::string& extra = "", std::uint64_t start = 0,
                              std::uint64_t end = 200000) const {
        return R"({"read_observation_replay_plorimeth_tiles":{"replay":{"replay_id":")" + capture_id +
               R"("},"time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
               std::to_string(end) + "}" + extra + "}}";
    }
    // The range and the width together set the time per pixel: 0 to 1000000 us over 1000 pixels
    // gives 1000 us each. The list of selected channels is empty, and the height and quality are
    // fixed.
    std::string view_request(std::uint64_t start, std::uint64_t end, std::uint32_t width) const {
        return R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + capture_id +
               R"("},"sample_artifact_id":null,"viewport":{"session_id":null,"selected_channel_ids":[],)"
               R"("visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) + R"(,"plot_pixel_width":)" +
               std::to_string(width) +
               R"(,"plot_pixel_height":100,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    }

    // The destructor deletes this folder with its content, so the paths below are good only while
    // the object lives.
    fs::path root;
    fs::path sidecar;
    std::string capture_id;
    std::string artifact_id;
};

// Sends the request through the protocol parser and the response through the protocol writer, then
// parses the written text again. Tests therefore look at the JSON a client would get and not at
// internal structs. A failed step throws with the name of that step.
inline JsonValue answer(const SidecarRecording& recording, const std::string& request_json) {
    auto runtime = recording.runtime();
    auto request = parse_protocol_request_body(request_json);
    if (!request) throw std::logic_error("request: " + request.error().to_string());
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    if (!result) throw std::logic_error("dispatch");
    std::string text;
    if (!write_protocol_response_payload(*result, text)) throw std::logic_error("answer not writable");
    auto value = codec::parse_json(text);
    if (!value) throw std::logic_error("answer not JSON");
    return std::move(*value);
}

// The result points into `value`. When `value` is a temporary, as in at(answer(...), key), the
// caller must copy the result into a JsonValue within the same statement; a reference would
// dangle.
inline const JsonValue& at(const JsonValue& value, std::string_view key) {
    const JsonValue* found = value.find(key);
    if (!found) throw std::logic_error("missing key " + std::string(key) + " in " + codec::to_json_text(value));
    return *found;
}

// `list` must be a JSON array, since the result of as_array() is dereferenced unchecked.
inline const JsonValue& item(const JsonValue& list, std::size_t i) { return list.as_array()->at(i); }
// std::get throws std::bad_variant_access when the value is not held as an unsigned 64-bit number,
// so a text or a fraction fails the test instead of being converted.
inline std::uint64_t u64(const JsonValue& v) { return std::get<std::uint64_t>(v.data); }

}  // namespace sidecar_recording
