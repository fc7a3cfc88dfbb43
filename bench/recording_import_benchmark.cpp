// Importing a 64 MiB recording package, beside the physical floor of the same
// work: inflating every entry and hashing it (`unzip -p` piped to
// `sha256sum`), measured in the same run on the same file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

struct PackageFile {
    fs::path folder;
    fs::path package;
    PackageFile() {
        folder = fs::temp_directory_path() / ("import-benchmark-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        package = folder / "recording.rcrd";
        auto built = recording_fixture::write_recording_fixture(folder / "library",
                                                                recording_fixture::sized_recording_fixture_spec(64u << 20));
        if (!built || !recording_fixture::export_recording_fixture(folder / "library", built->capture_id, package))
            std::abort();
    }
    ~PackageFile() { fs::remove_all(folder); }
};

const PackageFile& package_file() {
    static PackageFile file;
    return file;
}

void BM_ImportRecordingPackage(benchmark::State& state) {
    const auto& file = package_file();
    const fs::path session = file.folder / "session";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(session);
        const auto storage = recording_storage::open_recording_storage_from_path(session);
        state.ResumeTiming();
        auto result = recording_exchange::import_recording_package(
            storage, stream_artifact::new_stream_artifact_catalog(), recording_storage::new_empty_observation_store(),
            file.package);
        if (!result) state.SkipWithError(result.error().c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.package)));
}
BENCHMARK(BM_ImportRecordingPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateAndHashFloor(benchmark::State& state) {
    const auto& file = package_file();
    const std::string command = "unzip -p '" + file.package.string() + "' | sha256sum > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip or sha256sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.package)));
}
BENCHMARK(BM_InflateAndHashFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
