// Importing a 64 MiB recording package, beside the physical floors of the
// same work, measured in the same run on the same file: inflating every entry
// and hashing it (`unzip -p` piped to `sha256sum`), and the hash alone at
// OpenSSL's speed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// The hash alone at the machine's own speed: OpenSSL's SHA-256 over the
// package's bytes in memory, and the same through `openssl dgst -sha256`.
void BM_Sha256Floor(benchmark::State& state) {
    const auto& file = package_file();
    std::ifstream in(file.package, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
            state.SkipWithError("sha256 failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Sha256Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpensslDgstSha256Floor(benchmark::State& state) {
    const auto& file = package_file();
    const std::string command = "openssl dgst -sha256 '" + file.package.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("openssl dgst failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.package)));
}
BENCHMARK(BM_OpensslDgstSha256Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
