// Writes the seed corpus of every fuzz target into the folder named on the
// command line, one subfolder per target, from the recording fixture
// builder: the packages, their JSON documents, the read requests, the scene
// documents and the model.  Nothing binary is kept in the tree.

#include <cstdio>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "tools/recording_fixture/fixture_writers.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& folder, const std::string& name, std::string_view bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz_support::broken("could not write a seed", (folder / name).string());
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fuzz_support::SmallRecording recording = fuzz_support::build_small_recording();

    put(root / "package_import", "small.rcrd", recording.package);
    put(root / "stream_archive", "small.rcrd", recording.package);
    put(root / "recording_reads", "every-artifact.rcrd", fuzz_support::build_every_artifact_recording().package);

    // Each request is answered once here, so a seed that stopped matching
    // the readers shows in the log instead of silently fuzzing refusals.
    viewer::ReplaySession session;
    const fs::path sessions = fuzz_support::scratch_folder("seeds") / "Sessions";
    if (auto opened = viewer::open_replay_session(session, sessions, recording.package); !opened) {
        fuzz_support::broken("the seed recording does not open", opened.error());
    }
    int n = 0;
    for (const std::string& body : fuzz_support::replay_request_bodies(recording)) {
        const std::string name = "request-" + std::to_string(n++) + ".json";
        put(root / "replay_read_route", name, body);
        put(root / "json_text", name, body);
        auto answer = viewer::read_replay_session(session, std::to_string(session.recording_token_counter), body);
        std::printf("seed %s: %s\n", name.c_str(),
                    (answer ? answer->substr(0, 160) : "refused: " + answer.error()).c_str());
    }
    // The stored JSON documents of the recording: descriptors, catalogs,
    // indexes, publication records.
    n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(recording.storage)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.file_size() <= 65536) {
            put(root / "json_text", "stored-" + std::to_string(n++) + ".json", read_file(entry.path()));
        }
    }

    n = 0;
    for (const auto& base : recording_fixture::default_scene_bases()) {
        put(root / "scene_cbor", "base-" + std::to_string(n++) + ".cbor", base.cbor);
    }
    n = 0;
    for (const auto& frame : recording_fixture::default_scene_frames()) {
        put(root / "scene_cbor", "frame-" + std::to_string(n++) + ".cbor", frame.cbor);
    }

    const std::string glb = recording_fixture::box_model_glb();
    put(root / "glb_check", "box.glb", glb);
    return 0;
}
