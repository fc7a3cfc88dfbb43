// recording-probe: the memory a user's first look at a recording costs.
//
//   recording-probe make LIBRARY PACKAGE BYTES ramp|noise
//       writes a library holding one capture whose 8-channel 10 kHz sample
//       stream is about BYTES long (a slow ramp that compresses, or noise
//       that does not) and exports it as PACKAGE; prints the view's end time.
//   recording-probe view PACKAGE SESSION END_US
//       imports PACKAGE into the empty library SESSION, opens it and answers
//       one 2000-pixel view of [0, END_US), then prints the process's peak
//       resident memory beside the package size.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace fs = std::filesystem;

namespace {

int make(const fs::path& library, const fs::path& package, std::uint64_t bytes, bool ramp) {
    auto spec = recording_fixture::sized_recording_fixture_spec(bytes);
    spec.sample_streams.front().slow_ramp = ramp;
    auto built = recording_fixture::write_recording_fixture(library, spec);
    if (!built) {
        std::fprintf(stderr, "recording-probe: %s\n", built.error().c_str());
        return 1;
    }
    auto exported = recording_fixture::export_recording_fixture(library, built->capture_id, package);
    if (!exported) {
        std::fprintf(stderr, "recording-probe: %s\n", exported.error().c_str());
        return 1;
    }
    const auto& samples = spec.sample_streams.front();
    std::printf("package_bytes=%llu end_us=%llu\n", static_cast<unsigned long long>(*exported),
                static_cast<unsigned long long>(samples.frame_count * 1000000 / samples.rate_hz));
    return 0;
}

int view(const fs::path& package, const fs::path& session, std::uint64_t end_us) {
    const auto storage = recording_storage::open_recording_storage_from_path(session);
    auto imported =
        recording_exchange::import_recording_package(storage, stream_artifact::new_stream_artifact_catalog(),
                                                     recording_storage::new_empty_observation_store(), package);
    if (!imported) {
        std::fprintf(stderr, "recording-probe: import: %s\n", imported.error().to_string().c_str());
        return 1;
    }
    const std::string capture_id = imported->capture_id;
    imported.value() = {};
    auto runtime = recording_fixture::open_replay_runtime(session);
    if (!runtime) {
        std::fprintf(stderr, "recording-probe: %s\n", runtime.error().c_str());
        return 1;
    }
    auto artifact = recording_fixture::largest_sample_artifact(session, capture_id);
    if (!artifact) {
        std::fprintf(stderr, "recording-probe: %s\n", artifact.error().c_str());
        return 1;
    }
    auto answer = recording_fixture::answer_plot_view(*runtime, capture_id, *artifact, 0, end_us, 2000);
    if (!answer) {
        std::fprintf(stderr, "recording-probe: %s\n", answer.error().c_str());
        return 1;
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double size = static_cast<double>(fs::file_size(package));
    std::printf("peak_rss_bytes=%.0f package_bytes=%.0f ratio=%.3f answer_bytes=%zu\n", peak, size, peak / size,
                answer->size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 6)
        return make(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10), std::string(argv[5]) == "ramp");
    if (mode == "view" && argc == 5) return view(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));
    std::fprintf(stderr,
                 "usage: recording-probe make LIBRARY PACKAGE BYTES ramp|noise\n"
                 "       recording-probe view PACKAGE SESSION END_US\n");
    return 2;
}
