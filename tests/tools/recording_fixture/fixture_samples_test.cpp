// The sample streams the fixture writes decode as recordings of the stream core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <random>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/recording.h"
#include "tools/recording_fixture/recording_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Writes the one sample stream of `settings` into a fresh `root`; gives its
// folder and its descriptor as the sample-stream core reads and validates it.
std::pair<fs::path, std::optional<sample_stream::SampleStreamDescriptor>> write_one_stream(
    const fs::path& root, const recording_fixture::RecordingFixtureSpec& settings) {
    // A second write into a filled root goes beside what is there and takes later ids, so a folder
    // left by an earlier run under the same process id would mix old artifacts with the new one.
    fs::remove_all(root);
    auto built = recording_fixture::write_recording_fixture(root, settings);
    EXPECT_TRUE(built) << built.error();
    // EXPECT_TRUE records the failure without leaving the function, so this return keeps the empty
    // result from being dereferenced. The pair then holds an empty path and no descriptor, and
    // callers must test the descriptor before they use the folder.
    if (!built) return {};
    const fs::path folder = root / "replays" / "sample-streams" / built->artifact_ids.at(0);
    auto descriptor =
        sample_stream::parse_sample_stream_descriptor_text(test_support::read_file(folder / "descriptor.json"));
    EXPECT_TRUE(descriptor);
    if (!descriptor) return {folder, std::nullopt};
    EXPECT_TRUE(sample_stream::validate_sample_stream_descriptor(*descriptor));
    return {folder, *descriptor};
}

TEST(RecordingFixtureSamples, DescriptorAndBodiesDecode) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path root = fs::temp_directory_path() / ("fixture-samples-" + std::to_string(::getpid()));
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec s;
    s.channel_count = 3;
    s.frame_count = 10;
    // Ten frames at four to a chunk make chunks of 4, 4 and 2, which gives the three file names
    // below and a short last chunk.
    s.frames_per_chunk = 4;
    spec.sample_streams.push_back(s);
    const auto [folder, descriptor] = write_one_stream(root, spec);
    ASSERT_TRUE(descriptor);
    std::uint64_t frames = 0;
    for (const char* chunk : {"chunk-000000.bin", "chunk-000001.bin", "chunk-000002.bin"}) {
        const std::string body = test_support::read_file(folder / "frames" / chunk);
        // `frames` is the count decoded so far, so the three calls pass 0, 4 and 8. The span only
        // views `body`, which lives until the end of this pass of the loop.
        auto recording = sample_stream::load_sample_stream_recording(
            *descriptor, 0, frames, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        ASSERT_TRUE(recording) << chunk;
        frames += recording->frame_count();
    }
    EXPECT_EQ(frames, 10u);
    fs::remove_all(root);
}

// Chosen channels keep their kind, states, lanes and presentation, and the
// frames carry the service bytes and values asked for.
TEST(RecordingFixtureSamples, ChosenChannelsAndServiceBytesDecode) {
    const fs::path root = fs::temp_directory_path() / ("fixture-chosen-" + std::to_string(::getpid()));
    const auto complete = recording_fixture::complete_recording_fixture_spec();
    recording_fixture::RecordingFixtureSpec spec;
    // The checks below are written for this very stream of the complete spec: three channels, with
    // a two-state channel in the middle.
    spec.sample_streams.push_back(complete.sample_streams.at(1));
    const auto& stream = spec.sample_streams[0];
    const auto [folder, descriptor] = write_one_stream(root, spec);
    ASSERT_TRUE(descriptor);
    ASSERT_EQ(descriptor->channels.size(), 3u);
    const auto& state = descriptor->channels[1];
    EXPECT_EQ(state.kind, sample_stream::SampleChannelKind::State);
    EXPECT_EQ(state.state_values.size(), 2u);
    EXPECT_TRUE(state.behavior_timeline);
    EXPECT_FALSE(descriptor->channels[2].sample_waveform);

    const std::string body = test_support::read_file(folder / "frames" / "chunk-000000.bin");
    auto recording = sample_stream::load_sample_stream_recording(
        *descriptor, 0, 0, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    ASSERT_TRUE(recording);
    // The first chunk must be full for this to hold, and the read of frame 300 further down needs
    // more than 300 frames in it.
    ASSERT_EQ(recording->frame_count(), stream.frames_per_chunk);
    // The service bytes repeat when the list is shorter than the stream, hence the modulo. Channel
    // 0 stores thousandths: a value of 0.5 is expected as the raw sample 500.
    for (std::uint64_t k = 0; k < 16; ++k) {
        EXPECT_EQ(recording->service(k), stream.service_bytes[k % stream.service_bytes.size()]) << k;
        EXPECT_EQ(recording->sample(k, 0).as_i64(), std::lround(stream.values[k][0] * 1000)) << k;
        EXPECT_EQ(recording->sample(k, 2).as_i64(), static_cast<std::int64_t>(k % 1024)) << k;
    }
    EXPECT_EQ(recording->sample(300, 1).as_i64(), 1);
    fs::remove_all(root);
}

}  // namespace
