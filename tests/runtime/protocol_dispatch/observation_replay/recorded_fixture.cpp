/*
 * Builds a recording on disk, loads it back as a replay runtime and sends it request text. Each
 * runtime() call reads the catalog and store from the root again, so a test can edit those files
 * first and see the edits in the next runtime. Setup failures throw std::logic_error, while a
 * request that gets no answer yields a short text.
 */
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"

namespace handler_fixture {

RecordedFixture::RecordedFixture(const recording_fixture::RecordingFixtureSpec& spec) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, the counter fixtures within one
    // process: the first in process 4321 ends in "4321-0".
    root_ = std::filesystem::temp_directory_path() /
            ("replay-recorded-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids recur, so a leftover folder of the same name must not mix with the new
    // recording.
    std::filesystem::remove_all(root_);
    auto built = recording_fixture::write_recording_fixture(root_, spec);
    if (!built) throw std::logic_error("fixture: " + built.error());
    built_ = std::move(*built);
}

RecordedFixture::~RecordedFixture() {
    // With ec a failed removal does not throw, which in a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

observation_replay::ObservationReplayRuntime RecordedFixture::runtime() const {
    auto storage = recording_storage::open_recording_storage_from_path(root_);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) throw std::logic_error("catalog: " + catalog.error().to_string());
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(root_));
    if (!store) throw std::logic_error("publication store");
    // Storage is moved only now because loading the catalog needed it.
    return observation_replay::new_observation_replay_runtime(std::move(storage), std::move(*catalog),
                                                              std::move(*store));
}

std::string written_answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& body) {
    auto request = parse_protocol_request_body(body);
    if (!request) return "request: " + request.error().to_string();
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    std::string text;
    if (!result || !write_protocol_response_payload(*result, text)) return "not answered";
    return text;
}

}  // namespace handler_fixture
