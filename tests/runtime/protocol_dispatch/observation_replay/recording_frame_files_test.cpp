// Recordings whose frames are read from their files as reads need them: the
// frames are the files' bytes, and a file cut short or changed under a
// recording the runtime holds fails the reads that reach it, naming the file,
// instead of ending the viewer or answering from bytes the file no longer
// holds.  A cut the storage's change watch sees drops the held recording
// before the next read; one it cannot see (through another link to the
// file, outside the storage) meets the next read that reaches the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"
#include "tests/support/files.h"
#include "tools/recording_fixture/recorded_view.h"

namespace {

namespace fs = std::filesystem;

using handler_fixture::written_answer;

// The whole written answer of a 2000-pixel view over [start_us, end_us).
std::string view_answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& replay,
                        const std::string& artifact, std::uint64_t start_us, std::uint64_t end_us) {
    const std::string body = R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + replay +
                             R"("},"sample_artifact_id":")" + artifact +
                             R"(","viewport":{"session_id":null,"selected_channel_ids":[],)"
                             R"("visible_start_us":)" +
                             std::to_string(start_us) + R"(,"visible_end_us":)" + std::to_string(end_us) +
                             R"(,"plot_pixel_width":2000,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
                             R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    return written_answer(runtime, body);
}

bool is_view(const std::string& answer) { return answer.rfind(R"({"observation_replay_plorimeth_view":)", 0) == 0; }

// The written answer of channel ch0's spectrum over [start_us, end_us).
std::string spectrum_answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& replay,
                            const std::string& artifact, std::uint64_t start_us, std::uint64_t end_us) {
    const std::string body = R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" + replay +
                             R"("},"sample_artifact_id":")" + artifact +
                             R"(","channel_id":"ch0","time_range":{"start_us":)" + std::to_string(start_us) +
                             R"(,"end_us_exclusive":)" + std::to_string(end_us) + R"(},"max_bin_count":null}})";
    return written_answer(runtime, body);
}

bool is_spectrum(const std::string& answer) {
    return answer.rfind(R"({"observation_replay_plorimeth_spectrum":)", 0) == 0;
}

// Whether the answer is the failure naming `file` with `reason`.
testing::AssertionResult unreadable(const std::string& answer, const fs::path& file, std::string_view reason) {
    if (answer.find("payload body file is unreadable at " + file.string() + ": " + std::string(reason)) !=
        std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << answer.substr(0, 600);
}

constexpr std::string_view kCutWhileOpen = "sample-stream packed frame body was cut short while the recording was open";
constexpr std::string_view kShorterThanIndex = "sample-stream packed frame body is shorter than its index";

constexpr std::uint64_t kChunkFrames = 65536;
constexpr std::uint64_t kFrames = 2 * kChunkFrames + 1000;  // at 10 kHz: the last chunk is [13.1072 s, 13.2072 s)
constexpr std::uint64_t kEndUs = kFrames * 100;

recording_fixture::RecordingFixtureSpec eight_channels() {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.channel_count = 8;
    samples.rate_hz = 10000;
    samples.frame_count = kFrames;
    samples.frames_per_chunk = kChunkFrames;
    spec.sample_streams.push_back(samples);
    return spec;
}

// Cuts `file` to `length` bytes through a second link to it in `outside`, a
// folder outside the storage, so that no change below the storage is seen.
void cut_unseen(const fs::path& file, const fs::path& outside, off_t length) {
    const fs::path link = outside / file.filename();
    fs::create_hard_link(file, link);
    ASSERT_EQ(::truncate(link.c_str(), length), 0);
}

// The shortest chunk file of the artifact: its last.
fs::path last_chunk(const fs::path& root, const std::string& artifact) {
    fs::path last;
    for (const auto& entry :
         fs::directory_iterator(stream_artifact::sample_stream_artifact_folder(root, artifact) / "frames"))
        if (entry.path().extension() == ".bin" && (last.empty() || fs::file_size(entry.path()) < fs::file_size(last)))
            last = entry.path();
    return last;
}

// The eight-channel recording, its sample artifact and its last chunk file.
struct Recorded {
    handler_fixture::RecordedFixture fixture{eight_channels()};
    std::string artifact =
        recording_fixture::largest_sample_artifact(fixture.root(), fixture.replay_id()).value_or(std::string());
    fs::path last = artifact.empty() ? fs::path() : last_chunk(fixture.root(), artifact);

    std::string view(observation_replay::ObservationReplayRuntime& runtime, std::uint64_t start, std::uint64_t end) {
        return view_answer(runtime, fixture.replay_id(), artifact, start, end);
    }
    std::string spectrum(observation_replay::ObservationReplayRuntime& runtime, std::uint64_t start,
                         std::uint64_t end) {
        return spectrum_answer(runtime, fixture.replay_id(), artifact, start, end);
    }
};

TEST(RecordingFrameFiles, FramesAreTheFilesBytesAndACutFileFailsTheViewsThatReadIt) {
    const handler_fixture::RecordedFixture fixture(eight_channels());
    auto artifact = recording_fixture::largest_sample_artifact(fixture.root(), fixture.replay_id());
    ASSERT_TRUE(artifact) << artifact.error();
    const fs::path folder = stream_artifact::sample_stream_artifact_folder(fixture.root(), *artifact);

    std::vector<fs::path> bodies;
    for (const auto& entry : fs::directory_iterator(folder / "frames"))
        if (entry.path().extension() == ".bin") bodies.push_back(entry.path());
    std::sort(bodies.begin(), bodies.end(), [](const fs::path& a, const fs::path& b) {
        return fs::file_size(a) != fs::file_size(b) ? fs::file_size(a) > fs::file_size(b) : a < b;
    });
    ASSERT_EQ(bodies.size(), 3u);
    const fs::path last = bodies.back();  // the short chunk
    {
        auto recording = stream_artifact::read_sample_stream_frames(*artifact, folder);
        ASSERT_TRUE(recording) << recording.error().to_string();
        EXPECT_TRUE(recording->frame_bytes.borrowed());
        std::string files;
        for (const auto& body : bodies) files += test_support::read_file(body);
        EXPECT_EQ(std::string(recording->frame_bytes.begin(), recording->frame_bytes.end()), files);
    }

    auto runtime = fixture.runtime();
    const std::string whole = view_answer(runtime, fixture.replay_id(), *artifact, 0, kEndUs);
    ASSERT_TRUE(is_view(whole)) << whole.substr(0, 400);
    // The spectrum reads the frames the view holds, and twice the same.
    const std::string spectrum = spectrum_answer(runtime, fixture.replay_id(), *artifact, 13150000, 13200000);
    ASSERT_TRUE(is_spectrum(spectrum)) << spectrum.substr(0, 400);
    EXPECT_EQ(spectrum_answer(runtime, fixture.replay_id(), *artifact, 13150000, 13200000), spectrum);

    // 227 frames of the last chunk stay; the view reads frames past them.
    const test_support::TempFolder outside;
    cut_unseen(last, outside.path, 4096);
    const std::string cut = view_answer(runtime, fixture.replay_id(), *artifact, 13150000, 13200000);
    EXPECT_FALSE(is_view(cut));
    EXPECT_TRUE(unreadable(cut, last, kCutWhileOpen));
    // What that view folded from the lost bytes was not kept: asked again,
    // it is read again and fails.
    EXPECT_FALSE(is_view(view_answer(runtime, fixture.replay_id(), *artifact, 13150000, 13200000)));

    // The held recording is dropped; read again, the file is too short now.
    const std::string again = view_answer(runtime, fixture.replay_id(), *artifact, 0, kEndUs - 1000);
    EXPECT_FALSE(is_view(again));
    EXPECT_TRUE(unreadable(again, last, kShorterThanIndex));
    const std::string spectrum_again = spectrum_answer(runtime, fixture.replay_id(), *artifact, 13150000, 13200000);
    EXPECT_TRUE(unreadable(spectrum_again, last, kShorterThanIndex));
}

// The spectrum reads the frames the session holds for the view; when it is the
// first read after the cut, it is the one that meets the lost bytes.
TEST(RecordingFrameFiles, ASpectrumOfACutFileFailsNamingTheFile) {
    Recorded r;
    ASSERT_FALSE(r.artifact.empty());
    auto runtime = r.fixture.runtime();
    ASSERT_TRUE(is_view(r.view(runtime, 0, kEndUs)));
    ASSERT_TRUE(is_spectrum(r.spectrum(runtime, 13150000, 13200000)));
    const test_support::TempFolder outside;
    cut_unseen(r.last, outside.path, 4096);
    EXPECT_TRUE(unreadable(r.spectrum(runtime, 13150000, 13200000), r.last, kCutWhileOpen));
    EXPECT_TRUE(unreadable(r.spectrum(runtime, 13150000, 13200000), r.last, kShorterThanIndex));
}

// Cut in the storage itself, the file is seen to change: the held recording
// is dropped and the next read finds the file too short, whichever it is.
TEST(RecordingFrameFiles, ACutTheStorageSeesIsReadAgain) {
    Recorded r;
    ASSERT_FALSE(r.artifact.empty());
    auto runtime = r.fixture.runtime();
    ASSERT_TRUE(is_view(r.view(runtime, 0, kEndUs)));
    ASSERT_EQ(::truncate(r.last.c_str(), 4096), 0);
    EXPECT_TRUE(unreadable(r.spectrum(runtime, 0, 50000), r.last, kShorterThanIndex));
    EXPECT_TRUE(unreadable(r.view(runtime, 0, kEndUs), r.last, kShorterThanIndex));
}

// A frame near the end of the recording that fails its check fails the
// first read of the recording, wherever that read looks: every frame is
// checked when the runtime first reads the stream.
TEST(RecordingFrameFiles, ADamagedFrameNearTheEndFailsTheFirstRead) {
    Recorded r;
    ASSERT_FALSE(r.artifact.empty());
    constexpr std::uint64_t kFrameSize = 2 + 2 * 8;
    const int fd = ::open(r.last.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char frame_start[2] = {0x40, static_cast<char>(0xBF)};  // a reserved bit, with its complement
    ASSERT_EQ(::pwrite(fd, frame_start, 2, static_cast<off_t>(998 * kFrameSize)), 2);
    ::close(fd);

    auto runtime = r.fixture.runtime();
    const std::string body = R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" +
                             r.fixture.replay_id() + R"("},"sample_artifact_id":")" + r.artifact +
                             R"(","cursor_us":0,"channel_ids":["ch0"]}})";
    const std::string answer = written_answer(runtime, body);
    EXPECT_EQ(answer.rfind(R"({"failure":)", 0), 0u) << answer.substr(0, 400);
    EXPECT_NE(answer.find("ReservedServiceBitsSet { frame_index: " + std::to_string(kFrames - 2) + ", service: 64 }"),
              std::string::npos)
        << answer.substr(0, 800);
}

}  // namespace
