/*
 * Builds a recording in a temporary folder and records its ids and end time; the path is stored
 * first, so the destructor also removes a failed build.
 */
#include "bench/recorded_library.h"

#include <unistd.h>

#include "bench/scratch_folder.h"
#include "tools/recording_fixture/recorded_view.h"

namespace bench_recorded {

namespace fs = std::filesystem;

RecordedLibrary::~RecordedLibrary() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
}

bool write_recorded_library(RecordedLibrary& out, std::string_view program, std::string_view name,
                            const recording_fixture::RecordingFixtureSpec& spec) {
    out.root =
        fs::temp_directory_path() / (std::string(program) + "-" + std::to_string(::getpid()) + "-" + std::string(name));
    fs::remove_all(out.root);
    bench_scratch::remove_when_program_ends(out.root);
    auto built = recording_fixture::write_recording_fixture(out.root, spec);
    if (!built) return false;
    out.capture_id = built->capture_id;
    auto artifact = recording_fixture::largest_sample_artifact(out.root, out.capture_id);
    if (!artifact) return false;
    out.artifact_id = *artifact;
    // The spec needs at least one sample stream. Multiplying first keeps the fraction: 1 frame at
    // 1000 Hz gives 1000, not 0.
    const auto& samples = spec.sample_streams.front();
    out.end_us = samples.frame_count * 1000000 / samples.rate_hz;
    return true;
}

}  // namespace bench_recorded
