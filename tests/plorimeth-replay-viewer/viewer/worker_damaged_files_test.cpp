// What the viewer's own worker answers, asked as the page asks, once files
// of the open recording cannot be read as they were.  Frames that could not
// be read, or that fail their check, never reach an answer as data:
// wherever in an hour's recording they lie, at every width and window the
// page asks for, whichever of a read's threads met them, on the read that
// first meets them and on every read after, with the frames read as they are
// touched or read whole.  And a read that finds any file of the recording
// changed or lost leaves nothing kept of it to be answered again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "plorimeth-replay-viewer/viewer/worker.h"
#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;
using codec::JsonValue;

// An hour at 1 kHz of four channels, 4096 frames a file, as the recorder
// writes them: 36 MB of frames, so that a whole view is folded in parts on
// several threads, each part over a few hundred files.
constexpr std::uint64_t kFrames = 3'600'000;
constexpr std::uint64_t kPerChunk = 4096;
constexpr std::uint64_t kChunks = (kFrames + kPerChunk - 1) / kPerChunk;
constexpr std::uint64_t kEndUs = kFrames * 1000;

std::string chunk_name(std::uint64_t chunk) {
    char name[32];
    std::snprintf(name, sizeof name, "chunk-%06llu.bin", static_cast<unsigned long long>(chunk));
    return name;
}

// One worker serving one conversation, each request answered before the
// next is sent.
class Worker {
public:
    explicit Worker(const fs::path& library) {
        viewer::RequestChannel channel = viewer::make_request_channel();
        sender_.emplace(std::move(channel.sender));
        thread_ = std::thread(viewer::run_protocol_worker,
                              viewer::WorkerContext{std::move(channel.receiver), "", {}, library, false});
    }
    ~Worker() {
        sender_->send(viewer::WorkerMessage{viewer::StopWorker{}});
        thread_.join();
    }
    viewer::ViewerResponse ask(std::string uri, std::string body) {
        std::promise<viewer::ViewerResponse> answered;
        auto answer = answered.get_future();
        viewer::forward_protocol_request(
            *sender_, viewer::ViewerRequest{"POST", std::move(uri), {}, std::move(body)},
            [&answered](viewer::ViewerResponse response) { answered.set_value(std::move(response)); });
        return answer.get();
    }

private:
    std::optional<viewer::RequestSender> sender_;
    std::thread thread_;
};

// How a file of frames is damaged, and when.
enum class Damage {
    bad_frame_in_package,   // its first frame's complement wrong, in the package opened
    cut_before_first_read,  // cut to nothing in the open session, before any read
    cut_after_a_read,       // the same, after a view of the whole recording was answered
};
const char* const kDamageNames[] = {"BadFrameInPackage", "CutBeforeFirstRead", "CutAfterARead"};
void PrintTo(Damage damage, std::ostream* out) { *out << kDamageNames[static_cast<int>(damage)]; }

// The hour's recording, written once for each suite, asked of workers of its
// own.
class HourRecording : public testing::Test {
protected:
    static void SetUpTestSuite() { write_recording(kFrames, kPerChunk); }
    // `frames` at 1 kHz, in files of `per_chunk` frames (0: as many as the
    // recorder puts in a file of so long a recording).
    static void write_recording(std::uint64_t frames, std::uint64_t per_chunk) {
        end_us_ = frames * 1000;
        recording_fixture::RecordingFixtureSpec spec = recording_fixture::complete_recording_fixture_spec();
        auto& samples = spec.sample_streams.front();
        samples.frame_count = frames;
        samples.frames_per_chunk = per_chunk != 0 ? per_chunk : recording_fixture::frames_per_chunk_for(frames);
        samples.rate_hz = 1000;
        samples.channel_count = 4;
        spec.sample_streams.resize(1);
        // A second stream over the same hour, in files of its own, which
        // stays sound whatever happens to the first.
        recording_fixture::SampleStreamSpec second;
        second.track_id = "second";
        second.frame_count = frames / 100;
        second.rate_hz = 10;
        spec.sample_streams.push_back(second);
        spec.raster_streams.clear();
        spec.scene_streams.clear();
        storage_ = new viewer_test::TestFolder;
        auto built = recording_fixture::write_recording_fixture(storage_->path, spec);
        ASSERT_TRUE(built) << built.error();
        capture_id_ = built->capture_id;
        frames_ =
            stream_artifact::sample_stream_artifact_folder(storage_->path, built->artifact_ids.front()) / "frames";
    }
    static void TearDownTestSuite() {
        delete storage_;
        storage_ = nullptr;
    }

    // The recording as a package, with the first frame of `chunk` given a
    // complement that does not match its service byte when `bad` (the
    // package's digests stay honest, so it is imported and kept).
    std::string package(std::optional<std::uint64_t> bad_chunk) {
        const fs::path chunk = bad_chunk ? frames_ / chunk_name(*bad_chunk) : fs::path();
        const std::string sound = bad_chunk ? test_support::read_file(chunk) : std::string();
        if (bad_chunk) {
            std::string bytes = sound;
            bytes[0] = bytes[1] = 0x11;
            viewer_test::write_file(chunk, bytes);
        }
        const fs::path file = folder_ / "recording.rcrd";
        auto exported = recording_fixture::export_recording_fixture(storage_->path, capture_id_, file);
        if (bad_chunk) viewer_test::write_file(chunk, sound);
        EXPECT_TRUE(exported) << exported.error();
        return test_support::read_file(file);
    }

    void open(const std::string& body) {
        const viewer::ViewerResponse opened = worker_->ask("/replay/open", body);
        ASSERT_EQ(opened.status, 200) << opened.body;
        auto answer = codec::parse_json(opened.body);
        ASSERT_TRUE(answer);
        replay_id_ = *answer->find("replay")->find("replay_id")->as_string();
        artifact_id_ = *answer->find("sampleTracks")->as_array()->front().find("artifactId")->as_string();
        token_ = std::to_string(*std::get_if<std::uint64_t>(&answer->find("token")->data));
    }
    // The frame file of the open session.
    fs::path session_chunk(std::uint64_t chunk) const {
        for (const auto& entry : fs::recursive_directory_iterator(library_.parent_path() / "Sessions"))
            if (entry.path().filename() == chunk_name(chunk) && entry.path().parent_path().filename() == "frames" &&
                entry.path().parent_path().parent_path().filename() == artifact_id_)
                return entry.path();
        ADD_FAILURE() << "no " << chunk_name(chunk) << " in the session";
        return {};
    }
    std::string read(const std::string& body) {
        const viewer::ViewerResponse answer = worker_->ask("/replay/read/" + token_, body);
        EXPECT_EQ(answer.status, 200) << answer.body.substr(0, 600);
        return answer.body;
    }

    std::string view(std::uint64_t start, std::uint64_t end, std::uint32_t width) const {
        return R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + replay_id_ +
               R"("},"sample_artifact_id":")" + artifact_id_ +
               R"(","viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) + R"(,"plot_pixel_width":)" +
               std::to_string(width) +
               R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    }
    std::string cursor(std::uint64_t at) const {
        return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" + replay_id_ +
               R"("},"sample_artifact_id":")" + artifact_id_ + R"(","cursor_us":)" + std::to_string(at) +
               R"(,"channel_ids":["ch0"]}})";
    }
    std::string spectrum(std::uint64_t start, std::uint64_t end) const {
        return R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + replay_id_ +
               R"("},"sample_artifact_id":")" + artifact_id_ + R"(","channel_id":"ch0","time_range":{"start_us":)" +
               std::to_string(start) + R"(,"end_us_exclusive":)" + std::to_string(end) + R"(},"max_bin_count":null}})";
    }

    std::string view_tracks(std::uint64_t start, std::uint64_t end, std::uint32_t width) const {
        return R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":")" + replay_id_ +
               R"("},"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) + R"(,"plot_pixel_width":)" +
               std::to_string(width) +
               R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
               R"("selected_track_ids":[],"filter":{},"bounds":{}}})";
    }

    viewer_test::TestFolder folder_;
    fs::path library_ = folder_ / "Plorimeth Replay" / "Library";
    std::optional<Worker> worker_;
    std::string replay_id_, artifact_id_, token_;

    static inline viewer_test::TestFolder* storage_ = nullptr;
    static inline std::string capture_id_;
    static inline fs::path frames_;
    static inline std::uint64_t end_us_ = 0;
};

bool failed(const std::string& answer) { return answer.find(R"("failure":{)") != std::string::npos; }

// The view tracks of an answer that answered: each one's source track, kind,
// status, the words of its diagnostics, and whether it carries a projection.
struct ShownTrack {
    std::string source, kind, status, diagnostics;
    bool projected = false;
};
std::vector<ShownTrack> shown_tracks(const std::string& answer) {
    std::vector<ShownTrack> out;
    const auto parsed = codec::parse_json(answer);
    const JsonValue* body = parsed ? parsed->find("observation_replay_plorimeth_view_tracks") : nullptr;
    const JsonValue* tracks = body ? body->find("view_tracks") : nullptr;
    if (!tracks || !tracks->as_array()) {
        ADD_FAILURE() << "no view tracks in " << answer.substr(0, 600);
        return out;
    }
    for (const JsonValue& track : *tracks->as_array()) {
        ShownTrack shown{*track.find("source_track_id")->as_string(), *track.find("kind")->as_string(),
                         *track.find("status")->as_string(), ""};
        for (const JsonValue& diagnostic : *track.find("diagnostics")->as_array())
            shown.diagnostics += *diagnostic.find("message")->as_string() + "\n";
        for (const char* projection : {"sample_view", "event_markers", "behavior_timeline"})
            if (const JsonValue* value = track.find(projection); value && !value->is_null()) shown.projected = true;
        out.push_back(std::move(shown));
    }
    return out;
}

// Frames read whole (no room for a lazily filled range) for as long as it
// lives.
struct ReadWhole {
    ReadWhole() : before(stream_artifact::set_frame_range_map_budget(0)) {}
    ~ReadWhole() { stream_artifact::set_frame_range_map_budget(before); }
    std::size_t before;
};

// One damage on one path per test, so that the six run side by side: each
// opens the hour's recording once for every position.
class DamagedFrames : public HourRecording, public testing::WithParamInterface<std::tuple<Damage, bool>> {};

TEST_P(DamagedFrames, EveryReadOverFramesThatCannotBeHadFailsNamingTheirFile) {
    const auto [damage, whole] = GetParam();
    const std::pair<std::uint64_t, const char*> positions[] = {
        {0, "the first file"}, {kChunks / 2, "a file in the middle"}, {kChunks - 1, "the last file"}};
    const std::string sound = damage == Damage::bad_frame_in_package ? std::string() : package(std::nullopt);
    std::optional<ReadWhole> read_whole;
    if (whole) read_whole.emplace();
    for (const auto& [chunk, position_name] : positions) {
        SCOPED_TRACE(position_name);
        worker_.emplace(library_);
        open(damage == Damage::bad_frame_in_package ? package(chunk) : sound);
        if (damage == Damage::cut_after_a_read) {
            ASSERT_FALSE(failed(read(view(0, kEndUs, 822))));
        }
        if (damage != Damage::bad_frame_in_package) {
            ASSERT_EQ(::truncate(session_chunk(chunk).c_str(), 0), 0);
        }

        // The damaged frames' time, and a window of a quarter of an hour
        // about it.
        const std::uint64_t at_us = chunk * kPerChunk * 1000;
        const std::uint64_t from_us = at_us > 450'000'000 ? at_us - 450'000'000 : 0;
        const std::uint64_t to_us = std::min(kEndUs, from_us + 900'000'000);
        const std::pair<std::string, std::string> reads[] = {
            {"the whole recording at 822 px", view(0, kEndUs, 822)},
            {"the whole recording at 200 px", view(0, kEndUs, 200)},
            {"the whole recording at 2000 px", view(0, kEndUs, 2000)},
            {"a window about the damage at 822 px", view(from_us, to_us, 822)},
            {"a window about the damage at 2000 px", view(from_us, to_us, 2000)},
            {"the cursor on the damaged frames", cursor(at_us + 1000)},
            {"a spectrum over them", spectrum(at_us, at_us + 2'000'000)},
        };
        for (const auto& [read_name, body] : reads)
            for (const char* turn : {"first", "again"}) {
                SCOPED_TRACE(read_name + " (" + turn + ")");
                const std::string answer = read(body);
                EXPECT_TRUE(failed(answer)) << answer.substr(0, 400);
                EXPECT_NE(answer.find(chunk_name(chunk)), std::string::npos) << answer.substr(0, 1200);
            }
        // The view tracks of every stream over the whole recording: the
        // waveform whose frames were lost fails naming their file, with
        // nothing drawn, and the markers and lanes of the sound event streams
        // still answer, every time.
        for (const char* turn : {"first", "again"}) {
            SCOPED_TRACE(std::string("the view tracks of every stream (") + turn + ")");
            const std::string answer = read(view_tracks(0, kEndUs, 2000));
            ASSERT_FALSE(failed(answer)) << answer.substr(0, 1200);
            const auto tracks = shown_tracks(answer);
            int damaged = 0, sound = 0;
            for (const auto& track : tracks) {
                SCOPED_TRACE(track.source + " " + track.kind);
                if (track.source == "samples" && track.kind == "sample_waveform") {
                    ++damaged;
                    EXPECT_EQ(track.status, "failed");
                    EXPECT_FALSE(track.projected);
                    EXPECT_NE(track.diagnostics.find(chunk_name(chunk)), std::string::npos) << track.diagnostics;
                } else if (track.source != "samples") {
                    ++sound;
                    EXPECT_NE(track.status, "failed") << track.diagnostics;
                    EXPECT_TRUE(track.projected);
                }
            }
            EXPECT_EQ(damaged, 1);
            EXPECT_GE(sound, 3);  // the second stream's waveform, the markers and the behavior lanes
        }
        // A read of frames that are all sound still answers them.
        if (!whole) {
            const std::string away = chunk == 0 ? view(3'000'000'000, kEndUs, 822) : view(0, 600'000'000, 822);
            EXPECT_FALSE(failed(read(away))) << read(away).substr(0, 600);
        }
        worker_.reset();
    }
}

// Frames read as they are touched with room for only a few blocks at a time,
// for as long as it lives, so that blocks are let go while a view's parts, on
// several threads, still read them and fault on them (a range's share of
// the budget, less its spares and guards, halved, is the blocks it holds).
struct FewBlocksHeld {
    explicit FewBlocksHeld(std::size_t share)
        : budget(16 * share), before(stream_artifact::set_frame_range_map_budget(budget)) {}
    ~FewBlocksHeld() { stream_artifact::set_frame_range_map_budget(before); }
    std::size_t budget, before;
};

struct FewBlocks {
    std::size_t held;   // blocks a range holds
    std::size_t share;  // a range's share of the budget that gives it those
};

// The mappings of each frame range of the process: those between a range's
// two guards (2 MiB without access, kept out of core dumps, which nothing
// else of this process maps), in address order.
std::vector<std::size_t> range_mappings() {
    std::ifstream smaps("/proc/self/smaps");
    std::vector<std::size_t> ranges;
    bool inside = false, guard = false, entry = false;
    std::size_t count = 0;
    const auto end_entry = [&] {
        if (!entry) return;
        if (guard) {
            if (inside) ranges.push_back(count);
            inside = !inside;
            count = 0;
        } else if (inside) {
            ++count;
        }
    };
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, perms) == 3) {
            end_entry();
            entry = true;
            guard = end - begin == std::uintptr_t{2} << 20 && std::string(perms) == "---p";
        } else if (line.starts_with("VmFlags:") && line.find(" dd") == std::string::npos) {
            guard = false;
        }
    }
    end_entry();
    return ranges;
}

// A sound recording read as it is touched, its blocks let go and read again
// all the while, answers every read exactly as it does read whole, on every
// fresh worker, however few blocks a range may hold: no read is left without
// an end, and no frame is ever answered as anything but its value.
class FramesLetGo : public HourRecording {
protected:
    void answer_as_read_whole(const std::vector<FewBlocks>& budgets) {
        const std::string sound = package(std::nullopt);
        // After each read, a range maps no more than its blocks held, the
        // reserved pages between them and its two guards: a view folded in
        // parts on several threads reads it in no more parts than it holds
        // blocks for, and reads ahead only into room it has (`held`: 0 when
        // read whole).
        const auto answers = [&](std::size_t held) {
            const std::pair<std::string, std::string> reads[] = {
                {"the view tracks of the whole recording at 822 px", view_tracks(0, end_us_, 822)},
                // First after a whole view, a window that begins at its start,
                // at each width: where a range of three blocks never answered.
                {"the view tracks of its first half hour at 200 px", view_tracks(0, 1'865'500'000, 200)},
                {"the view tracks of its first half hour at 822 px", view_tracks(0, 1'865'500'000, 822)},
                {"the view tracks of its first half hour at 2000 px", view_tracks(0, 1'865'500'000, 2000)},
                {"the view tracks of the whole recording at 200 px", view_tracks(0, end_us_, 200)},
                {"the view tracks of the whole recording at 2000 px", view_tracks(0, end_us_, 2000)},
                {"the view tracks of a quarter of an hour", view_tracks(1'800'000'000, 2'700'000'000, 822)},
                {"the waveform of the whole recording", view(0, end_us_, 2000)},
                {"a cursor", cursor(2'345'678'000)},
                {"a spectrum", spectrum(3'000'000'000, 3'002'000'000)},
            };
            std::vector<std::pair<std::string, std::string>> out;
            for (const auto& [name, body] : reads) {
                std::string answer = read(body);
                EXPECT_FALSE(failed(answer)) << name << ": " << answer.substr(0, 600);
                for (const std::size_t mapped : range_mappings()) EXPECT_LE(mapped, 2 * held + 1) << name;
                // The one thing a worker's answers may differ in.
                for (std::size_t at = answer.find(replay_id_); at != std::string::npos;
                     at = answer.find(replay_id_, at))
                    answer.replace(at, replay_id_.size(), "replay");
                out.emplace_back(name, std::move(answer));
            }
            return out;
        };
        std::vector<std::pair<std::string, std::string>> whole;
        {
            const ReadWhole read_whole;
            worker_.emplace(library_);
            open(sound);
            whole = answers(0);
            EXPECT_EQ(stream_artifact::frame_range_maps_reserved(), 0u);
            worker_.reset();
        }
        for (const FewBlocks few : budgets) {
            SCOPED_TRACE("a fresh worker whose ranges hold " + std::to_string(few.held) + " blocks");
            const FewBlocksHeld held(few.share);
            worker_.emplace(library_);
            open(sound);
            const auto touched = answers(few.held);
            EXPECT_GT(stream_artifact::frame_range_maps_reserved(), 0u);  // read as touched
            EXPECT_LE(stream_artifact::frame_range_maps_reserved(), held.budget);
            for (std::size_t i = 0; i < whole.size(); ++i) {
                SCOPED_TRACE(whole[i].first);
                const std::string& expected = whole[i].second;
                const std::string& got = touched[i].second;
                const auto differs = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
                EXPECT_EQ(got, expected) << "first difference at byte " << differs.first - expected.begin();
            }
            worker_.reset();
        }
    }
};

// Three hours, in the recorder's larger files (16,384 frames each), read in
// blocks of 8 MiB.
class ThreeHoursLetGo : public FramesLetGo {
protected:
    static void SetUpTestSuite() { write_recording(3 * kFrames, 0); }
};

// Blocks of 4 MiB: a range's spares are a quarter of its share, up to four.
TEST_F(FramesLetGo, AnHourReadAsTouchedAnswersAsItDoesReadWhole) {
    answer_as_read_whole({{2, 10}, {3, 12}, {5, 17}, {7, 21}});
}

// Blocks of 8 MiB: two spares.
TEST_F(ThreeHoursLetGo, ThreeHoursReadAsTouchedAnswerAsTheyDoReadWhole) {
    answer_as_read_whole({{2, 9}, {3, 11}, {5, 15}, {7, 19}});
}

std::string damage_and_path(const testing::TestParamInfo<DamagedFrames::ParamType>& info) {
    return std::string(kDamageNames[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) ? "_ReadWhole" : "_ReadAsTouched");
}

INSTANTIATE_TEST_SUITE_P(EachDamageOnEachPath, DamagedFrames,
                         testing::Combine(testing::Values(Damage::bad_frame_in_package, Damage::cut_before_first_read,
                                                          Damage::cut_after_a_read),
                                          testing::Bool()),
                         damage_and_path);

// A small recording with its markers and behavior events, open in a worker,
// with an event overlay answered and kept.
class KeptEventAnswers : public testing::Test {
protected:
    void SetUp() override {
        recording_fixture::RecordingFixtureSpec spec = recording_fixture::complete_recording_fixture_spec();
        spec.sample_streams.resize(1);
        spec.sample_streams.front().frame_count = 5000;
        spec.raster_streams.clear();
        spec.scene_streams.clear();
        auto built = recording_fixture::write_recording_fixture(folder / "storage", spec);
        ASSERT_TRUE(built) << built.error();
        const fs::path package = folder / "recording.rcrd";
        auto exported = recording_fixture::export_recording_fixture(folder / "storage", built->capture_id, package);
        ASSERT_TRUE(exported) << exported.error();

        worker.emplace(library);
        const viewer::ViewerResponse opened = worker->ask("/replay/open", test_support::read_file(package));
        ASSERT_EQ(opened.status, 200) << opened.body;
        auto answer = codec::parse_json(opened.body);
        ASSERT_TRUE(answer);
        replay_id = *answer->find("replay")->find("replay_id")->as_string();
        token = std::to_string(*std::get_if<std::uint64_t>(&answer->find("token")->data));

        first = overlay(0, 2'000'000);
        ASSERT_FALSE(failed(first)) << first.substr(0, 600);
        ASSERT_NE(first.find(R"("markers":[{)"), std::string::npos) << first.substr(0, 3000);
        ASSERT_EQ(overlay(0, 2'000'000), first);  // answered again as kept
    }

    std::string ask(const std::string& body) {
        const viewer::ViewerResponse read = worker->ask("/replay/read/" + token, body);
        EXPECT_EQ(read.status, 200) << read.body.substr(0, 600);
        return read.body;
    }
    std::string viewport(std::uint64_t start, std::uint64_t end) const {
        return R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) +
               R"(,"plot_pixel_width":800,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
    }
    std::string overlay(std::uint64_t start, std::uint64_t end) {
        return ask(R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" + replay_id +
                   R"("},)" + viewport(start, end) + "}}");
    }
    std::string view_tracks(std::uint64_t start, std::uint64_t end) {
        return ask(R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":")" + replay_id +
                   R"("},)" + viewport(start, end) + R"(,"selected_track_ids":[],"filter":{},"bounds":{}}})");
    }
    // Every event body of the session cut to nothing through a link from
    // outside it, so that no watch of the session sees the change.
    void cut_event_bodies() {
        fs::create_directories(folder / "outside");
        int cut = 0;
        for (const auto& entry : fs::recursive_directory_iterator(library.parent_path() / "Sessions"))
            if (entry.path().filename().string().starts_with("body-") && entry.path().extension() == ".bin") {
                const fs::path link = folder / "outside" / std::to_string(cut++);
                fs::create_hard_link(entry.path(), link);
                ASSERT_EQ(::truncate(link.c_str(), 0), 0);
            }
        ASSERT_GT(cut, 0);
    }

    viewer_test::TestFolder folder;
    fs::path library = folder / "Plorimeth Replay" / "Library";
    std::optional<Worker> worker;
    std::string replay_id, token, first;
};

// The new overlays that read the cut bodies fail naming a body, and so does
// the first one asked again, every time, never answering the events it
// answered before.
TEST_F(KeptEventAnswers, AReadThatFindsEventBodiesCutDropsTheKeptOverlays) {
    cut_event_bodies();
    for (const auto& [name, start, end] :
         {std::tuple{"a new overlay", 1'000, 3'000'000}, std::tuple{"another", 5'000, 1'000'000},
          std::tuple{"the first again", 0, 2'000'000}, std::tuple{"the first once more", 0, 2'000'000},
          std::tuple{"and once more", 0, 2'000'000}}) {
        SCOPED_TRACE(name);
        const std::string again = overlay(start, end);
        EXPECT_TRUE(failed(again)) << again.substr(0, 600);
        EXPECT_NE(again.find("body-000000.bin"), std::string::npos) << again.substr(0, 1200);
        EXPECT_EQ(again.find(R"("markers":[{)"), std::string::npos);
    }
}

// The same found by a read that answers (the view tracks, whose event
// tracks fail while the waveform draws): no event track answers what the
// bodies held, and the kept overlay is not answered again either.
TEST_F(KeptEventAnswers, AnAnsweredReadWhoseTracksFindEventBodiesCutDropsTheKeptOverlays) {
    cut_event_bodies();
    const std::string tracks = view_tracks(0, 2'000'000);
    ASSERT_FALSE(failed(tracks)) << tracks.substr(0, 600);
    EXPECT_NE(tracks.find(R"("status":"failed")"), std::string::npos) << tracks.substr(0, 1200);
    EXPECT_EQ(tracks.find(R"("markers":[{)"), std::string::npos) << tracks.substr(0, 3000);
    EXPECT_EQ(tracks.find(R"("intervals":[{)"), std::string::npos) << tracks.substr(0, 3000);
    const std::string again = overlay(0, 2'000'000);
    EXPECT_TRUE(failed(again)) << again.substr(0, 600);
    EXPECT_NE(again.find("body-000000.bin"), std::string::npos) << again.substr(0, 1200);
}

}  // namespace
