// Reads answered from the session's cache after the recording's stored
// files changed under it: every read must answer what a runtime opened after
// the change answers (the new frames, or the failure of the missing or short
// file), for recordings whose frames are mapped and for small ones that are
// read into memory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/handlers/recorded_fixture.h"
#include "tools/recording_fixture/recorded_view.h"

namespace {

namespace fs = std::filesystem;

// Turns a request into the text of its answer. An error in parsing, dispatching or writing becomes
// text too, so two runtimes can be compared by their strings whether they succeed or fail.
std::string written_answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& body) {
    auto request = parse_protocol_request_body(body);
    if (!request) return "request: " + request.error().to_string();
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    std::string text;
    if (!result || !write_protocol_response_payload(*result, text)) return "not answered";
    return text;
}

// The ids and the exclusive end of one recorded stream, from which the same four requests are
// built for each runtime.
struct Reads {
    std::string replay, artifact;
    std::uint64_t end_us = 0;

    std::vector<std::string> bodies() const {
        const auto cursor = [&](std::uint64_t at) {
            return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" + replay +
                   R"("},"sample_artifact_id":")" + artifact + R"(","cursor_us":)" + std::to_string(at) +
                   R"(,"channel_ids":[]}})";
        };
        // Spectrum and view both span the recording from 0 to end_us, so their range takes in the
        // first and the last frame file alike.
        const std::string spectrum = R"({"project_observation_replay_plorimeth_spectrum":{"replay":{"replay_id":")" +
                                     replay + R"("},"sample_artifact_id":")" + artifact +
                                     R"(","channel_id":"ch1","time_range":{"start_us":0,"end_us_exclusive":)" +
                                     std::to_string(end_us) + R"(},"max_bin_count":64}})";
        const std::string view =
            R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + replay +
            R"("},"sample_artifact_id":")" + artifact +
            R"(","viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":)" +
            std::to_string(end_us) +
            R"(,"plot_pixel_width":300,"plot_pixel_height":100,"device_pixel_ratio":1.0,)"
            R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
        // A cursor in the first and in the last frame file.
        return {cursor(1000), cursor(end_us - 1000), spectrum, view};
    }
    // Answers keep the order of bodies(), so comparing two vectors compares like with like.
    std::vector<std::string> answers(observation_replay::ObservationReplayRuntime& runtime) const {
        std::vector<std::string> out;
        for (const auto& body : bodies()) out.push_back(written_answer(runtime, body));
        return out;
    }
};

// A file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The frames' sample bytes changed and their service bytes kept, so the
// frames stay valid and only their values differ.
std::string changed_samples(std::string bytes, std::size_t frame_size) {
    // A frame of 8 channels has 18 bytes: 0 and 1 stay, 2 to 17 are XORed. The mask is not zero,
    // so each of those bytes changes, while the length stays the same.
    for (std::size_t at = 0; at + frame_size <= bytes.size(); at += frame_size)
        for (std::size_t b = 2; b < frame_size; ++b) bytes[at + b] = static_cast<char>(bytes[at + b] ^ 0x35);
    return bytes;
}

enum class Change { cut_short, rewritten_in_place, replaced, removed, index_removed };

// The ASSERT macros need a void function and on failure leave only this one, not the calling test.
void apply(Change change, const fs::path& folder, const fs::path& body, std::size_t frame_size) {
    switch (change) {
        case Change::cut_short: fs::resize_file(body, fs::file_size(body) / 2); break;
        case Change::rewritten_in_place: {
            const std::string bytes = changed_samples(file_bytes(body), frame_size);
            // Opened without O_TRUNC and overwritten with equally many bytes, the file keeps its
            // inode and size, so neither of them gives the change away.
            const int fd = ::open(body.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
            ::close(fd);
            break;
        }
        case Change::replaced: {
            // Written beside the target so that the rename stays within one file system and swaps
            // the file in one step. The path then leads to a new inode, while a mapping made
            // earlier still shows the old bytes.
            const fs::path fresh = body.parent_path() / "replacement.tmp";
            std::ofstream(fresh, std::ios::binary) << changed_samples(file_bytes(body), frame_size);
            fs::rename(fresh, body);
            break;
        }
        // On POSIX an unlinked file lives on while it is mapped or open, so a mapping kept from
        // earlier would not notice by itself.
        case Change::removed: fs::remove(body); break;
        // The frame files stay intact here and body is not used, so last_file makes no difference
        // to this change.
        case Change::index_removed: fs::remove(folder / "frames" / "packed-index.json"); break;
    }
}

TEST(ChangedStoredFiles, CachedReadsAnswerAsAFreshRuntimeDoes) {
    struct Case {
        const char* name;
        bool mapped;  // frames large enough to be mapped, else read into memory
        Change change;
        bool last_file;  // the change hits the last frame file, else the first
    };
    const Case cases[] = {
        {"mapped, last file cut short", true, Change::cut_short, true},
        {"mapped, first file rewritten in place", true, Change::rewritten_in_place, false},
        {"mapped, first file replaced", true, Change::replaced, false},
        {"mapped, last file removed", true, Change::removed, true},
        {"mapped, index removed", true, Change::index_removed, false},
        {"read, last file cut short", false, Change::cut_short, true},
        {"read, first file rewritten in place", false, Change::rewritten_in_place, false},
        {"read, first file replaced", false, Change::replaced, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        samples.channel_count = 8;
        // With 18 bytes a frame, a full chunk holds 1179648 bytes of frames in the mapped case and
        // 18432 in the other.
        samples.frames_per_chunk = c.mapped ? 65536 : 1024;
        // Two full chunks and 500 frames more make the three frame files expected below.
        samples.frame_count = 2 * samples.frames_per_chunk + 500;
        spec.sample_streams.push_back(samples);
        const handler_fixture::RecordedFixture fixture(spec);
        const std::string artifact = fixture.built().artifact_ids.front();
        const fs::path folder = stream_artifact::sample_stream_artifact_folder(fixture.root(), artifact);
        std::vector<fs::path> bodies;
        for (const auto& entry : fs::directory_iterator(folder / "frames"))
            if (entry.path().extension() == ".bin") bodies.push_back(entry.path());
        // Directory order is unspecified; sorting by path makes front and back the first and the
        // last file.
        std::sort(bodies.begin(), bodies.end());
        ASSERT_EQ(bodies.size(), 3u);
        // A frame lasts 1000 us, so 2548 frames end at 2548000 and the cursor at end_us - 1000
        // falls on the last frame.
        const Reads reads{fixture.replay_id(), artifact, samples.frame_count * 1000};

        auto cached = fixture.runtime();
        const auto before = reads.answers(cached);
        // Without this, a recording that answers with failures from the start would still pass the
        // next comparison.
        for (const auto& answer : before) ASSERT_EQ(answer.find("\"failure\""), std::string::npos) << answer;
        // The same reads again come from the cache.
        EXPECT_EQ(reads.answers(cached), before);

        apply(c.change, folder, c.last_file ? bodies.back() : bodies.front(), 2 + 2 * samples.channel_count);
        // Opened only after the change, so nothing it answers can come from the earlier reads.
        auto fresh = fixture.runtime();
        const auto expected = reads.answers(fresh);
        EXPECT_NE(expected, before) << "the change is not visible to a fresh runtime";
        EXPECT_EQ(reads.answers(cached), expected);
    }
}

}  // namespace
