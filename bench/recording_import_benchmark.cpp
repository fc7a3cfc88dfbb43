// Importing a 64 MiB recording package, random (frames of noise) and
// compressible (a slow ramp), each beside the floors of the same work in the
// same run and the same iterations, taking turns:
//
// - `read_hash`: the package read in large blocks and hashed with OpenSSL's
//   SHA-256, in process: what an import that only read and checked its
//   package would cost;
// - `inflate_hash`: every entry inflated with libzip and hashed, in process;
// - `inflate_hash_threads`: the same on as many threads as the import copies
//   entries on, each through its own opening of the package, taking entries
//   in turn as the import does;
// - `inflate_hash_write_threads`: that, with every entry also written to a
//   file of its own and one `syncfs` at the end: the import's own work
//   without its checks, its bookkeeping and its commit;
// - `unzip_openssl`: `unzip -p package | openssl dgst -sha256` as processes,
//   started directly rather than through a shell.
//
// The import itself also writes every entry and makes it durable.
//
// `BM_RefuseInflatingBomb` times the refusal of a package of a few kilobytes
// whose one chunk is a bzip2 stream of 1 GiB of frames that all fail their
// check (sizes and digests honest): beside it, reading and hashing the
// package itself.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/paired.h"
#include "bench/process_floor.h"
#include "bench/scratch_folder.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/recording_storage/observation_store.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/stored_document.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

struct PackageFile {
    fs::path folder;
    fs::path package;
    bool made = false;
    explicit PackageFile(bool compressible) {
        folder = fs::temp_directory_path() /
                 ("import-benchmark-" + std::to_string(::getpid()) + (compressible ? "-ramp" : "-noise"));
        fs::remove_all(folder);
        bench_scratch::remove_when_program_ends(folder);
        fs::create_directories(folder);
        package = folder / "recording.rcrd";
        auto spec = recording_fixture::sized_recording_fixture_spec(64u << 20);
        spec.sample_streams.front().slow_ramp = compressible;
        auto built = recording_fixture::write_recording_fixture(folder / "library", spec);
        made = built && recording_fixture::export_recording_fixture(folder / "library", built->capture_id, package);
        fs::remove_all(folder / "library");
    }
    ~PackageFile() { fs::remove_all(folder); }
};

const PackageFile& package_file(bool compressible) {
    static std::map<bool, std::unique_ptr<PackageFile>> made;
    auto& slot = made[compressible];
    if (!slot) slot = std::make_unique<PackageFile>(compressible);
    return *slot;
}

using Digest = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

bool read_and_hash(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Digest digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    static std::vector<char> block(std::size_t{1} << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        EVP_DigestUpdate(digest.get(), block.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), md, &length);
    benchmark::DoNotOptimize(md);
    return ok;
}

// Inflates and hashes the entries whose turn `take` hands out, until it hands
// out one past the last; with `into`, also writes each to a file there.
bool inflate_and_hash(const fs::path& path, const std::function<zip_int64_t()>& take, const fs::path* into = nullptr) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) return false;
    std::vector<char> block(std::size_t{1} << 16);
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = take(); ok && i < count; i = take()) {
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry) {
            ok = false;
            break;
        }
        Digest digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
        const int out = into ? ::open((*into / ("entry-" + std::to_string(i))).c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                             : -1;
        if (into && out < 0) ok = false;
        for (zip_int64_t n; ok && (n = zip_fread(entry, block.data(), block.size())) != 0;) {
            if (n < 0) {
                ok = false;
                break;
            }
            EVP_DigestUpdate(digest.get(), block.data(), static_cast<std::size_t>(n));
            if (out >= 0 && ::write(out, block.data(), static_cast<std::size_t>(n)) != n) ok = false;
        }
        if (out >= 0) ::close(out);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(digest.get(), md, &length);
        benchmark::DoNotOptimize(md);
        zip_fclose(entry);
    }
    zip_discard(archive);
    return ok;
}

bool inflate_and_hash(const fs::path& path) {
    zip_int64_t next = 0;
    return inflate_and_hash(path, [&] { return next++; });
}

bool inflate_and_hash_on_threads(const fs::path& path, unsigned threads, const fs::path* into = nullptr) {
    std::atomic<zip_int64_t> next{0};
    std::atomic<bool> ok{true};
    {
        std::vector<std::jthread> running;
        for (unsigned t = 0; t < threads; ++t)
            running.emplace_back([&] {
                if (!inflate_and_hash(
                        path, [&] { return next.fetch_add(1); }, into))
                    ok = false;
            });
    }
    return ok;
}

// Inflates, hashes and writes on threads into a fresh folder, then makes it
// all durable with one sync of the file system.
bool inflate_hash_and_write_on_threads(const fs::path& path, unsigned threads, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !inflate_and_hash_on_threads(path, threads, &folder)) return false;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

// 0: a package of noise frames (barely compresses); 1: a slow ramp (compresses).
// Imports the package into a fresh storage at `session`; false, with the
// refusal's text in `failure`, when the import refuses it.
bool import_into(const fs::path& session, const fs::path& package, std::string& failure) {
    const auto storage = recording_storage::open_recording_storage_from_path(session);
    auto result =
        recording_exchange::import_recording_package(storage, stream_artifact::new_stream_artifact_catalog(),
                                                     recording_storage::new_empty_observation_store(), package);
    if (!result) failure = result.error().to_string();
    return result.has_value();
}

void BM_ImportBesideReadAndHash(benchmark::State& state) {
    const PackageFile& file = package_file(state.range(0) == 1);
    if (!file.made) return state.SkipWithError("the package could not be written");
    const fs::path session = file.folder / "session";
    // The import copies entries on up to four threads, never more than the cores.
    const unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    std::string failure;
    const bench_paired::Turn import{"import", [&] { return import_into(session, file.package, failure); }};
    const std::vector<bench_paired::Turn> floors{
        {"read_hash", [&] { return read_and_hash(file.package); }},
        {"inflate_hash", [&] { return inflate_and_hash(file.package); }},
        {"inflate_hash_threads", [&] { return inflate_and_hash_on_threads(file.package, threads); }},
        {"inflate_hash_write_threads",
         [&] { return inflate_hash_and_write_on_threads(file.package, threads, session / "floor"); }},
        {"unzip_openssl",
         [&] {
             return bench_floor::run_pipeline({{"unzip", "-p", file.package.string()}, {"openssl", "dgst", "-sha256"}});
         }},
    };
    bench_paired::run_paired(state, import, floors, [&] { fs::remove_all(session); });
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    fs::remove_all(session);
    state.counters["package_bytes"] = static_cast<double>(fs::file_size(file.package));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file.package)));
}
BENCHMARK(BM_ImportBesideReadAndHash)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_paired::iterations(4))
    ->Apply([](benchmark::internal::Benchmark* b) { bench_paired::with_spread(b); });

// A recording of one sample stream whose one chunk holds `frames` frames of
// zeros, written with bzip2, its index, sizes and digests saying so.
struct BombFile {
    fs::path folder;
    fs::path package;
    std::string failure;
    explicit BombFile(std::uint64_t frames) {
        folder = fs::temp_directory_path() / ("import-benchmark-" + std::to_string(::getpid()) + "-bomb");
        fs::remove_all(folder);
        bench_scratch::remove_when_program_ends(folder);
        fs::create_directories(folder);
        package = folder / "bomb.rcrd";
        failure = write(frames);
    }
    ~BombFile() { fs::remove_all(folder); }

    std::string write(std::uint64_t frames) {
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        samples.frame_count = 1;
        spec.sample_streams.push_back(samples);
        auto built = recording_fixture::write_recording_fixture(folder / "library", spec);
        if (!built) return built.error();
        const fs::path exported = folder / "exported.rcrd";
        if (auto ok = recording_fixture::export_recording_fixture(folder / "library", built->capture_id, exported); !ok)
            return ok.error();
        std::vector<std::pair<std::string, std::string>> entries;
        int code = 0;
        zip_t* in = zip_open(exported.c_str(), ZIP_RDONLY, &code);
        if (!in) return "the exported package cannot be read";
        for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
            zip_file_t* entry = zip_fopen_index(in, static_cast<zip_uint64_t>(i), 0);
            std::string bytes;
            char block[65536];
            for (zip_int64_t n; (n = zip_fread(entry, block, sizeof block)) > 0;)
                bytes.append(block, static_cast<std::size_t>(n));
            zip_fclose(entry);
            entries.emplace_back(zip_get_name(in, static_cast<zip_uint64_t>(i), 0), std::move(bytes));
        }
        zip_discard(in);
        const std::string folder_name = "artifacts/" + built->artifact_ids.front() + "/";
        const std::string chunk = folder_name + "frames/chunk-000000.bin";
        for (auto& [name, bytes] : entries) {
            if (name == chunk) bytes.assign(frames * 4, '\0');
            if (name != folder_name + "frames/packed-index.json") continue;
            auto index = stored::read_sample_stream_packed_frame_index_document(bytes);
            if (!index) return index.error().to_string();
            index->frame_count = frames;
            index->chunk_max_bytes = frames * 4;
            index->chunks.front().frame_count = frames;
            index->chunks.front().body_len = frames * 4;
            index->segments.front().lane_range_refs.front().frame_count = frames;
            bytes = codec::write_json_text(*index);
        }
        for (auto& [name, bytes] : entries) {
            if (name != "recording.json") continue;
            auto metadata = stored::read_recording_package_document(bytes);
            if (!metadata) return metadata.error().to_string();
            for (auto& file : metadata->files)
                for (const auto& [other, other_bytes] : entries)
                    if (other == file.path) {
                        file.size = other_bytes.size();
                        file.sha256 = recording_fixture::sha256_hex(other_bytes);
                    }
            bytes = recording_exchange::write_recording_package_text(*metadata);
        }
        zip_t* out = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!out) return "the package cannot be written";
        for (const auto& [name, bytes] : entries) {
            zip_source_t* source = zip_source_buffer(out, bytes.data(), bytes.size(), 0);
            const zip_int64_t i = zip_file_add(out, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (i < 0) return "the package cannot be written";
            if (name == chunk) zip_set_file_compression(out, static_cast<zip_uint64_t>(i), ZIP_CM_BZIP2, 9);
        }
        if (zip_close(out) != 0) return "the package cannot be written";
        return {};
    }
};

void BM_RefuseInflatingBomb(benchmark::State& state) {
    static const BombFile file(std::uint64_t{1} << 28);  // 1 GiB of 4-byte frames
    if (!file.failure.empty()) return state.SkipWithError(file.failure.c_str());
    const fs::path session = file.folder / "session";
    std::string refusal;
    const bench_paired::Turn import{"import", [&] { return !import_into(session, file.package, refusal); }};
    const std::vector<bench_paired::Turn> floors{{"read_hash", [&] { return read_and_hash(file.package); }}};
    bench_paired::run_paired(state, import, floors, [&] { fs::remove_all(session); });
    fs::remove_all(session);
    state.SetLabel(refusal);
    state.counters["package_bytes"] = static_cast<double>(fs::file_size(file.package));
}
BENCHMARK(BM_RefuseInflatingBomb)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_paired::iterations(3))
    ->Apply([](benchmark::internal::Benchmark* b) { bench_paired::with_spread(b); });

}  // namespace
