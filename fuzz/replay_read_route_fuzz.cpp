// The replay read route with a recording open: the posted body goes through
// the router exactly as the web view hands it over.  Every answer the route
// gives as success must be one JSON document.

#include <cstdint>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "plorimeth-replay-viewer/viewer/router.h"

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
    auto answer = fuzz_support::route("POST", open.path, std::string(fuzz_support::text_of(data, size)), open.library,
                                      open.session);
    if (answer) fuzz_support::check_answer(*answer, "a read");
    return 0;
}
