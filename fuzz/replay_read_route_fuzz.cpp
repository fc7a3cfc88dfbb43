// The replay read route with a recording open: the posted body goes through
// the router exactly as the web view hands it over.  Every answer the route
// gives as success must be one JSON document.

#include <cstdint>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "plorimeth-replay-viewer/viewer/router.h"
#include "protocol/codec/codec.h"

namespace {

struct OpenRecording {
    std::filesystem::path library;
    viewer::ReplaySession session;
    std::string path;
};

OpenRecording& open_recording() {
    static std::unique_ptr<OpenRecording> open = [] {
        auto o = std::make_unique<OpenRecording>();
        const fuzz_support::SmallRecording recording = fuzz_support::build_small_recording();
        o->library = fuzz_support::scratch_folder("route") / "Library";
        auto opened =
            viewer::open_replay_session(o->session, viewer::sessions_folder_of(o->library), recording.package);
        if (!opened) fuzz_support::broken("the seed recording does not open", opened.error());
        o->path = "replay/read/" + std::to_string(o->session.recording_token_counter);
        return o;
    }();
    return *open;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    open_recording();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OpenRecording& open = open_recording();
    viewer::ViewerRequest request{
        "POST", "plorimeth://app/" + open.path, {}, std::string(fuzz_support::text_of(data, size))};
    viewer::RouteContext context{open.path, false, {}, {}, request, open.library, open.session};
    auto answer = viewer::route_viewer_request(context);
    if (answer) {
        if (auto parsed = codec::parse_json(answer->body); !parsed) {
            fuzz_support::broken("a read answered success with a body that is not JSON", parsed.error().to_string());
        }
    }
    return 0;
}
