// What one replay read costs as the recording grows: the same reads of a
// 1-minute, a 1-hour and a 10-hour recording (1 kHz, 4 channels), each asked
// through the replay router and written as the text the page receives, of a
// runtime that stays open (as a viewer session does).  A read's cost should
// follow what it reads, not the recording's length:
//
// - the sample frame at a cursor in the middle of the recording;
// - the spectrum of a fixed 4096-sample window;
// - the view of a new 10-second window on every iteration (the windows walk
//   through the recording, so no answer is served from a cache);
// - the event overlay (one marker a second) of a new 10-second window, and
//   of the same window asked again (answered from the kept answer while the
//   recording's files are unchanged).
//
// Argument: the recording's length in minutes.  Every library is written
// once per run by the recording fixture builder.
//
// Then what a user waits for after opening a recording: the same recordings
// as packages (chunk files as the fixture builder chooses them for the
// length, and for the first reads also of 512, 1000, 4096 and 5000 frames, as
// writers that cut chunks by count or by time make them), posted to the
// viewer's open as the page posts them:
//
// - the open itself, beside the import of the same posted package into a
//   library (the library's own route) in the same iterations;
// - the first read after the open (a cursor, a spectrum, a whole view at
//   2000 px), each beside the same read asked again of the same session
//   (the warm read) and one sequential pass over the session's frame files;
// - the first read after every frame file changed (given a new time), which
//   reads again the blocks it touches, beside the same pass.
//
// And opening a recording saved in the library, as the page does it: the
// library's export of the saved recording (the package written, flushed and
// read back) and the open of those bytes, beside the open of the package it
// was saved from; the chunk files as the fixture builder chooses them for
// the length, and at one hour also 512 and 5000 frames a chunk.  The
// export alone is also timed beside `gzip -6` of the same files, in one
// process and in one process per core.
//
// A package is made only for the lengths a run asks for (a benchmark
// filter); the 10-hour one is about 320 MB.  Each package lies in the
// temporary folder while the run lasts; the benchmark's label says where.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/byte_floor.h"
#include "bench/scratch_folder.h"
#include "bench/paired.h"
#include "bench/process_floor.h"
#include "bench/recorded_library.h"
#include "observation-core/recording_storage/catalog.h"
#include "plorimeth-replay-viewer/library/library_routes.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "protocol/codec/value.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kRateHz = 1000;

// The runtime goes before the folder it reads.
struct Library : bench_recorded::RecordedLibrary {
    std::unique_ptr<observation_replay::ObservationReplayRuntime> runtime;
};

std::unique_ptr<Library> write_library(std::uint64_t minutes) {
    auto out = std::make_unique<Library>();
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 4;
    samples.rate_hz = kRateHz;
    samples.frame_count = minutes * 60 * kRateHz;
    samples.frames_per_chunk = 65536;
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = minutes * 60;
    markers.spacing_us = 1'000'000;
    spec.event_streams.push_back(markers);
    if (!bench_recorded::write_recorded_library(*out, "replay-scaling-bench", std::to_string(minutes), spec))
        return nullptr;
    auto runtime = recording_fixture::open_replay_runtime(out->root);
    if (!runtime) return nullptr;
    out->runtime = std::make_unique<observation_replay::ObservationReplayRuntime>(std::move(*runtime));
    return out;
}

// What `write` makes of a length, made once per run.
template <class Made> Made* made_once(std::uint64_t minutes, std::unique_ptr<Made> (*write)(std::uint64_t)) {
    static std::map<std::uint64_t, std::unique_ptr<Made>> made;
    auto& slot = made[minutes];
    if (!slot) slot = write(minutes);
    return slot.get();
}

Library* library(std::uint64_t minutes) { return made_once(minutes, write_library); }

// The written answer of one request body; empty when it is not the answer
// `kind` names.
std::string answer(Library& lib, const std::string& body, std::string_view kind) {
    auto request = parse_protocol_request_body(body);
    if (!request) return {};
    auto result = observation_replay::dispatch_viewer_observation_replay_request(*lib.runtime, std::move(*request));
    std::string text;
    if (!result || !write_protocol_response_payload(*result, text)) return {};
    if (text.compare(2, kind.size(), kind) != 0) return {};
    return text;
}

std::string replay_of(const Library& lib) {
    return R"({"replay_id":")" + lib.capture_id + R"("},"sample_artifact_id":")" + lib.artifact_id + R"(")";
}

std::string ten_second_viewport(std::uint64_t start) {
    return R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" + std::to_string(start) +
           R"(,"visible_end_us":)" + std::to_string(start + 10'000'000) +
           R"(,"plot_pixel_width":2000,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
}

// Windows 10.001 s apart, taken round the recording: a 1-minute one gives
// 50,000 before one comes again, so no two reads within any cache's reach ask
// for the same window.
std::uint64_t new_window_start(const Library& lib, std::uint64_t turn) {
    return (turn * 10'001'000) % (lib.end_us - 10'000'000);
}

void run_reads(benchmark::State& state, std::string_view kind, const auto& body_of) {
    Library* lib = library(static_cast<std::uint64_t>(state.range(0)));
    if (!lib) return state.SkipWithError("library could not be written");
    std::uint64_t turn = 0;
    if (answer(*lib, body_of(*lib, turn), kind).empty()) return state.SkipWithError("the first read failed");
    for (auto _ : state) {
        const std::string text = answer(*lib, body_of(*lib, ++turn), kind);
        if (text.empty()) return state.SkipWithError("a read failed");
        benchmark::DoNotOptimize(text);
    }
}

void BM_CursorRead(benchmark::State& state) {
    run_reads(state, "observation_replay_sample_frame_at_cursor", [](const Library& lib, std::uint64_t) {
        return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + replay_of(lib) + R"(,"cursor_us":)" +
               std::to_string(lib.end_us / 2) + R"(,"channel_ids":["ch0","ch1"]}})";
    });
}

void BM_Spectrum4096Samples(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_spectrum", [](const Library& lib, std::uint64_t) {
        const std::uint64_t start = lib.end_us / 2;
        return R"({"project_observation_replay_plorimeth_spectrum":{"replay":)" + replay_of(lib) +
               R"(,"channel_id":"ch0","time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
               std::to_string(start + std::uint64_t{4096} * 1000000 / kRateHz) + R"(},"max_bin_count":null}})";
    });
}

void BM_NewTenSecondWindow(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_view", [](const Library& lib, std::uint64_t turn) {
        const std::uint64_t start = new_window_start(lib, turn);
        return R"({"project_observation_replay_plorimeth_view":{"replay":)" + replay_of(lib) + "," +
               ten_second_viewport(start) + "}}";
    });
}

std::string overlay_body(const Library& lib, std::uint64_t start) {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},)" + ten_second_viewport(start) + "}}";
}

void BM_EventOverlayNewWindow(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_event_overlay",
              [](const Library& lib, std::uint64_t turn) { return overlay_body(lib, new_window_start(lib, turn)); });
}

void BM_EventOverlayRepeated(benchmark::State& state) {
    run_reads(state, "observation_replay_plorimeth_event_overlay",
              [](const Library& lib, std::uint64_t) { return overlay_body(lib, lib.end_us / 2); });
}

void lengths(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond); }

// --- After an open ------------------------------------------------------------

// The recording of `minutes` as a package file and its bytes, as posted.
struct Package {
    fs::path folder;
    fs::path file;
    std::string body;
    std::uint64_t end_us = 0;
    ~Package() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

// The recording of `minutes` in chunks of `frames_per_chunk` frames (0: as
// the fixture builder chooses for the length).
std::unique_ptr<Package> write_package(std::uint64_t minutes, std::uint64_t frames_per_chunk) {
    auto out = std::make_unique<Package>();
    out->folder = fs::temp_directory_path() / ("replay-scaling-bench-" + std::to_string(::getpid()) + "-package-" +
                                               std::to_string(minutes) + "-" + std::to_string(frames_per_chunk));
    fs::remove_all(out->folder);
    bench_scratch::remove_when_program_ends(out->folder);
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 4;
    samples.rate_hz = kRateHz;
    samples.frame_count = minutes * 60 * kRateHz;
    samples.frames_per_chunk =
        frames_per_chunk ? frames_per_chunk : recording_fixture::frames_per_chunk_for(samples.frame_count);
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = minutes * 60;
    markers.spacing_us = 1'000'000;
    spec.event_streams.push_back(markers);
    const fs::path library = out->folder / "library";
    auto built = recording_fixture::write_recording_fixture(library, spec);
    if (!built) return nullptr;
    out->file = out->folder / "recording.rcrd";
    if (!recording_fixture::export_recording_fixture(library, built->capture_id, out->file)) return nullptr;
    fs::remove_all(library);
    std::ifstream in(out->file, std::ios::binary);
    out->body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    out->end_us = samples.frame_count * 1000000 / kRateHz;
    return out;
}

// Written once a run; a package that could not be written is not tried
// again (a long one takes most of a minute to fail).
Package* package(std::uint64_t minutes, std::uint64_t frames_per_chunk = 0) {
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::unique_ptr<Package>> made;
    const auto [slot, fresh] = made.try_emplace({minutes, frames_per_chunk});
    if (fresh) slot->second = write_package(minutes, frames_per_chunk);
    return slot->second.get();
}

// One viewer session with the package open in it, as the page holds it.
struct Session {
    viewer::ReplaySession session;
    fs::path sessions;  // the folder the viewer opens sessions in
    std::string token;
    std::string replay_id;
    std::string artifact_id;
    fs::path frames;  // the session's frame files
};

std::string text_at(const codec::JsonValue& value, std::initializer_list<std::string_view> path) {
    const codec::JsonValue* at = &value;
    for (std::string_view key : path) {
        if (const auto* array = at->as_array()) {
            if (array->empty()) return {};
            at = &array->front();
        }
        at = at->find(key);
        if (!at) return {};
    }
    const auto* text = at->as_string();
    return text ? *text : std::string();
}

// Opens the package in the session, replacing what it held; false on failure.
bool open_package(Session& s, const Package& p) {
    auto opened = viewer::open_replay_session(s.session, s.sessions, p.body);
    if (!opened) return false;
    auto answer = codec::parse_json(*opened);
    if (!answer) return false;
    s.token = std::to_string(s.session.recording_token_counter);
    s.replay_id = text_at(*answer, {"replay", "replay_id"});
    s.artifact_id = text_at(*answer, {"sampleTracks", "artifactId"});
    s.frames =
        stream_artifact::sample_stream_artifact_folder(s.session.open->session_folder.path(), s.artifact_id) / "frames";
    return !s.replay_id.empty() && !s.artifact_id.empty();
}

// The session's answer to one read; empty unless it is the answer `kind` names.
std::string session_answer(const Session& s, const std::string& body, std::string_view kind) {
    auto text = viewer::read_replay_session(s.session, s.token, body);
    if (!text || text->compare(2, kind.size(), kind) != 0) return {};
    return std::move(*text);
}

// Every frame file of the session read once in large blocks, each byte
// added up: the least a read that looks at every frame can cost.
bool sequential_pass(const Session& s) {
    static std::vector<std::uint8_t> block(std::size_t{1} << 20);
    std::uint64_t sum = 0;
    for (const auto& entry : fs::directory_iterator(s.frames)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
            sum += bench_floor::vector_byte_sum(block.data(), static_cast<std::size_t>(n));
        ::close(fd);
    }
    benchmark::DoNotOptimize(sum);
    return true;
}

// Gives every frame file of the session a new modification time, as a
// rewrite would.
bool touch_frames(const Session& s) {
    for (const auto& entry : fs::directory_iterator(s.frames))
        if (::utimensat(AT_FDCWD, entry.path().c_str(), nullptr, 0) != 0) return false;
    return true;
}

struct FirstRead {
    std::string_view kind;
    std::string (*body)(const Session&, const Package&);
};

std::string session_replay(const Session& s) {
    return R"({"replay_id":")" + s.replay_id + R"("},"sample_artifact_id":")" + s.artifact_id + R"(")";
}

const FirstRead kFirstReads[] = {
    {"observation_replay_sample_frame_at_cursor",
     [](const Session& s, const Package& p) {
         return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + session_replay(s) +
                R"(,"cursor_us":)" + std::to_string(p.end_us / 2) + R"(,"channel_ids":["ch0","ch1"]}})";
     }},
    {"observation_replay_plorimeth_spectrum",
     [](const Session& s, const Package& p) {
         const std::uint64_t start = p.end_us / 2;
         return R"({"project_observation_replay_plorimeth_spectrum":{"replay":)" + session_replay(s) +
                R"(,"channel_id":"ch0","time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
                std::to_string(start + std::uint64_t{4096} * 1000000 / kRateHz) + R"(},"max_bin_count":null}})";
     }},
    {"observation_replay_plorimeth_view",
     [](const Session& s, const Package& p) {
         return R"({"project_observation_replay_plorimeth_view":{"replay":)" + session_replay(s) +
                R"(,"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":)" +
                std::to_string(p.end_us) +
                R"(,"plot_pixel_width":2000,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
                R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
     }},
};

double seconds_of(const std::function<bool()>& work, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The open beside the library's import of the same posted bytes.
void BM_OpenBesideImport(benchmark::State& state) {
    const Package* p = package(static_cast<std::uint64_t>(state.range(0)));
    if (!p) return state.SkipWithError("the package could not be written");
    state.SetLabel(p->file.string());
    const fs::path work = p->folder / "open";
    Session s;
    s.sessions = work / "Sessions";
    const fs::path library = work / "Library";
    const bench_paired::Turn open{"open", [&] { return open_package(s, *p); }};
    const std::vector<bench_paired::Turn> floors{
        {"import", [&] { return viewer::import_library_recording(library, p->body).has_value(); }}};
    bench_paired::run_paired(state, open, floors, [&] {
        s.session.open.reset();
        fs::remove_all(library);
    });
    s.session.open.reset();
    fs::remove_all(work);
    state.counters["package_bytes"] = static_cast<double>(p->body.size());
}

// The first read of a fresh open, then the same read again (warm) and the
// sequential pass over the same frames, in every iteration.  With
// `changed`, every frame file is given a new time between the open and the
// first read.
void first_read(benchmark::State& state, bool changed) {
    const FirstRead& read = kFirstReads[state.range(0)];
    const Package* p = package(static_cast<std::uint64_t>(state.range(1)), static_cast<std::uint64_t>(state.range(2)));
    if (!p) return state.SkipWithError("the package could not be written");
    state.SetLabel(p->file.string());
    Session s;
    s.sessions = p->folder / "first-read" / "Sessions";
    double warm = 0, pass = 0, opened = 0;
    bool ok = true;
    for (auto _ : state) {
        s.session.open.reset();
        opened += seconds_of([&] { return open_package(s, *p); }, ok);
        if (changed) ok = touch_frames(s) && ok;
        const std::string body = read.body(s, *p);
        const double first = seconds_of([&] { return !session_answer(s, body, read.kind).empty(); }, ok);
        warm += seconds_of([&] { return !session_answer(s, body, read.kind).empty(); }, ok);
        pass += seconds_of([&] { return sequential_pass(s); }, ok);
        state.SetIterationTime(first);
        if (!ok) break;
    }
    s.session.open.reset();
    fs::remove_all(p->folder / "first-read");
    if (!ok) return state.SkipWithError("an open or a read failed");
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["open_ms"] = opened * 1e3 / n;
    state.counters["warm_ms"] = warm * 1e3 / n;
    state.counters["pass_ms"] = pass * 1e3 / n;
}

void BM_FirstReadAfterOpen(benchmark::State& state) { first_read(state, false); }
void BM_FirstReadAfterFramesChanged(benchmark::State& state) { first_read(state, true); }

// Kind (0 cursor, 1 spectrum, 2 whole view) by length in minutes and frames
// per chunk file: as the fixture builder chooses them (0, whole memory pages
// at these lengths), and as writers that cut chunks by count or by time do,
// whose files end anywhere in a page.
void first_reads(benchmark::internal::Benchmark* b) {
    for (std::int64_t minutes : {1, 60, 600})
        for (std::int64_t frames_per_chunk : {0, 512, 1000, 4096, 5000}) {
            // Ten hours at 512 frames a chunk are 70,313 chunk files, whose
            // list alone passes the package document's 8 MiB: no package of
            // them can be written.
            if (minutes == 600 && frames_per_chunk == 512) continue;
            for (std::int64_t kind = 0; kind < 3; ++kind) b->Args({kind, minutes, frames_per_chunk});
        }
    bench_paired::with_spread(b)->Iterations(bench_paired::iterations(2))->Unit(benchmark::kMillisecond);
}

// The package saved in a library of its own, as the page's Save leaves it.
struct Saved {
    const Package* package = nullptr;
    fs::path library;
    std::string id;
};

Saved* saved(std::uint64_t minutes, std::uint64_t frames_per_chunk) {
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::unique_ptr<Saved>> made;
    auto& slot = made[{minutes, frames_per_chunk}];
    if (slot) return slot.get();
    const Package* p = package(minutes, frames_per_chunk);
    if (!p) return nullptr;
    auto out = std::make_unique<Saved>();
    out->package = p;
    out->library = p->folder / "Library";
    fs::remove_all(out->library);
    auto imported = viewer::import_library_recording(out->library, p->body);
    if (!imported) return nullptr;
    auto answer = codec::parse_json(imported->body);
    if (!answer) return nullptr;
    out->id = text_at(*answer, {"id"});
    if (out->id.empty()) return nullptr;
    slot = std::move(out);
    return slot.get();
}

// What the page does with a Library row: the library's export of the
// recording, then its open in the session.
bool open_saved(Session& s, const Saved& saved, double& export_seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto exported = viewer::export_library_recording(saved.library, saved.id);
    export_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!exported) return false;
    Package bytes;
    bytes.body = std::move(exported->body);
    return open_package(s, bytes);
}

// Arguments: length in minutes, frames a chunk (0: as chosen for the length).
void BM_OpenSavedBesideOpenPackage(benchmark::State& state) {
    const Saved* saved_recording =
        saved(static_cast<std::uint64_t>(state.range(0)), static_cast<std::uint64_t>(state.range(1)));
    if (!saved_recording) return state.SkipWithError("the saved recording could not be written");
    const Package& p = *saved_recording->package;
    state.SetLabel(p.file.string());
    Session s;
    s.sessions = p.folder / "saved-open" / "Sessions";
    double export_seconds = 0;
    const bench_paired::Turn open_saved_turn{"saved_open",
                                             [&] { return open_saved(s, *saved_recording, export_seconds); }};
    const std::vector<bench_paired::Turn> floors{{"open", [&] { return open_package(s, p); }}};
    bench_paired::run_paired(state, open_saved_turn, floors, [&] { s.session.open.reset(); });
    s.session.open.reset();
    fs::remove_all(p.folder / "saved-open");
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["export_ms"] = export_seconds * 1e3 / n;
    state.counters["package_bytes"] = static_cast<double>(p.body.size());
}

// `gzip -6` of every file of the saved recording, as one process or as one
// process per core at a time (each given an equal share of the files), its
// output dropped.
bool gzip_files(const fs::path& library, unsigned processes) {
    std::vector<std::string> find{"find"};
    std::size_t files = 0;
    for (const char* kind : {"sample-streams", "event-streams"}) {
        const fs::path folder = library / "replays" / kind;
        if (!fs::exists(folder)) continue;
        find.push_back(folder.string());
        for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file();
    }
    for (const char* arg : {"-type", "f", "-print0"}) find.push_back(arg);
    const std::size_t share = std::max<std::size_t>(1, (files + processes - 1) / processes);
    return bench_floor::run_pipeline(
        {find, {"xargs", "-0", "-P", std::to_string(processes), "-n", std::to_string(share), "gzip", "-6", "-c"}});
}

// Argument: length in minutes.
void BM_SavedExportBesideGzip(benchmark::State& state) {
    const Saved* saved_recording = saved(static_cast<std::uint64_t>(state.range(0)), 0);
    if (!saved_recording) return state.SkipWithError("the saved recording could not be written");
    state.SetLabel(saved_recording->package->file.string());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const bench_paired::Turn export_turn{
        "export",
        [&] { return viewer::export_library_recording(saved_recording->library, saved_recording->id).has_value(); }};
    const std::vector<bench_paired::Turn> floors{
        {"gzip6", [&] { return gzip_files(saved_recording->library, 1); }},
        {"gzip6_cores", [&] { return gzip_files(saved_recording->library, cores); }},
    };
    bench_paired::run_paired(state, export_turn, floors);
}

}  // namespace

BENCHMARK(BM_CursorRead)->Apply(lengths);
BENCHMARK(BM_Spectrum4096Samples)->Apply(lengths);
BENCHMARK(BM_NewTenSecondWindow)->Apply(lengths);
BENCHMARK(BM_EventOverlayNewWindow)->Apply(lengths);
BENCHMARK(BM_EventOverlayRepeated)->Apply(lengths);
BENCHMARK(BM_OpenBesideImport)
    ->Arg(1)
    ->Arg(60)
    ->Arg(600)
    ->Iterations(bench_paired::iterations(2))
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { bench_paired::with_spread(b); });
BENCHMARK(BM_OpenSavedBesideOpenPackage)
    ->Args({1, 0})
    ->Args({60, 0})
    ->Args({60, 512})
    ->Args({60, 5000})
    ->Args({600, 0})
    ->Iterations(bench_paired::iterations(2))
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { bench_paired::with_spread(b); });
BENCHMARK(BM_SavedExportBesideGzip)
    ->Arg(1)
    ->Arg(60)
    ->Arg(600)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { bench_paired::with_spread(b); });
BENCHMARK(BM_FirstReadAfterOpen)->Apply(first_reads);
BENCHMARK(BM_FirstReadAfterFramesChanged)->Apply(first_reads);
