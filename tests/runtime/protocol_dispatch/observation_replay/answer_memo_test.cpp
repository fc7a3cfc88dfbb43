// A repeated event overlay is answered from the kept answer only while the
// recording's files are as they were: after any change below the storage the
// runtime that kept it answers exactly what the same runtime keeping no
// answers does, and after a read finds a file changed where no watch of the
// storage sees it, the repeat is worked out again.
#include "runtime/protocol_dispatch/observation_replay/answer_memo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "tests/support/files.h"

#include "tests/runtime/protocol_dispatch/observation_replay/recorded_fixture.h"

namespace answer_memo_test {

namespace fs = std::filesystem;

using handler_fixture::written_answer;

std::string overlay_body(const std::string& replay_id, std::uint64_t end_us = 200000) {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":{"replay_id":")" + replay_id +
           R"("},"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,)"
           R"("visible_end_us":)" +
           std::to_string(end_us) +
           R"(,"plot_pixel_width":800,"plot_pixel_height":300,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
}

recording_fixture::RecordingFixtureSpec samples_and_markers() {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.frame_count = 300;
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.event_count = 100;
    markers.events_per_chunk = 16;
    spec.event_streams.push_back(markers);
    return spec;
}

// The folder of the recording's event stream (the one with chunks).
fs::path event_folder(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && entry.path().filename() == "chunks" &&
            fs::exists(entry.path().parent_path() / "descriptor.json"))
            return entry.path().parent_path();
    return {};
}

void overwrite(const fs::path& file, std::string_view bytes) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AnswerMemo, AnUnchangedRepeatIsTheKeptAnswer) {
    const handler_fixture::RecordedFixture fixture(samples_and_markers());
    auto runtime = fixture.runtime();
    const std::string body = overlay_body(fixture.replay_id());
    const std::string first = written_answer(runtime, body);
    ASSERT_EQ(first.rfind(R"({"observation_replay_plorimeth_event_overlay":)", 0), 0u) << first.substr(0, 400);
    EXPECT_TRUE(written_answer(runtime, body) == first);
    EXPECT_EQ(runtime.answer_memo->answered_from_kept, 1u);
    // Another window is worked out, and the first one is still kept.
    const std::string other = written_answer(runtime, overlay_body(fixture.replay_id(), 100000));
    EXPECT_NE(other, first);
    EXPECT_TRUE(written_answer(runtime, body) == first);
    EXPECT_EQ(runtime.answer_memo->answered_from_kept, 2u);
}

TEST(AnswerMemo, AfterAChangeTheRepeatIsWorkedOutAgain) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& root, const fs::path& events)> change;
    };
    const Case cases[] = {
        {"an event chunk body cut short",
         [](const fs::path&, const fs::path& events) {
             ASSERT_EQ(::truncate((events / "chunks" / "body-000000.bin").c_str(), 10), 0);
         }},
        {"an event chunk body rewritten in place at its size",
         [](const fs::path&, const fs::path& events) {
             const fs::path body = events / "chunks" / "body-000000.bin";
             overwrite(body, std::string(fs::file_size(body), 'x'));
         }},
        {"the event descriptor removed",
         [](const fs::path&, const fs::path& events) { fs::remove(events / "descriptor.json"); }},
        {"a behavior timeline put beside the descriptor",
         [](const fs::path&, const fs::path& events) { std::ofstream(events / "behavior-timeline.json") << "{}"; }},
        {"the event folder moved away",
         [](const fs::path&, const fs::path& events) { fs::rename(events, events.parent_path() / "elsewhere"); }},
        {"the catalog removed",
         [](const fs::path& root, const fs::path&) { fs::remove(root / "replays" / "catalog.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const handler_fixture::RecordedFixture fixture(samples_and_markers());
        const fs::path events = event_folder(fixture.root());
        ASSERT_FALSE(events.empty());
        auto kept = fixture.runtime();
        auto keeping_none = fixture.runtime();
        keeping_none.answer_memo.reset();
        const std::string body = overlay_body(fixture.replay_id());
        const std::string before = written_answer(kept, body);
        ASSERT_EQ(before.rfind(R"({"observation_replay_plorimeth_event_overlay":)", 0), 0u) << before.substr(0, 400);
        ASSERT_TRUE(written_answer(keeping_none, body) == before);

        c.change(fixture.root(), events);
        const std::string after = written_answer(keeping_none, body);
        EXPECT_NE(after, before);  // the change shows in the answer
        const std::string repeat = written_answer(kept, body);
        EXPECT_TRUE(repeat == after) << repeat.substr(0, 300) << "\n  but a runtime keeping none answers\n"
                                     << after.substr(0, 300);
        EXPECT_EQ(kept.answer_memo->answered_from_kept, 0u);
    }
}

// A frame file cut to nothing through a second name outside the storage, a
// change no watch of the storage sees: the cursor read that meets it fails,
// and from then on no kept answer of the recording is answered.
TEST(AnswerMemo, AfterAReadFindsAFileChangedUnseenTheRepeatIsWorkedOutAgain) {
    const handler_fixture::RecordedFixture fixture(samples_and_markers());
    auto runtime = fixture.runtime();
    const std::string cursor = R"({"read_observation_replay_sample_frame_at_cursor":{"replay":{"replay_id":")" +
                               fixture.replay_id() +
                               R"("},"sample_artifact_id":null,"cursor_us":100000,"channel_ids":[]}})";
    ASSERT_EQ(written_answer(runtime, cursor).find("failure"), std::string::npos);
    const std::string body = overlay_body(fixture.replay_id());
    const std::string before = written_answer(runtime, body);
    ASSERT_TRUE(written_answer(runtime, body) == before);
    ASSERT_EQ(runtime.answer_memo->answered_from_kept, 1u);

    fs::path chunk;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.root()))
        if (entry.path().filename() == "chunk-000000.bin") chunk = entry.path();
    ASSERT_FALSE(chunk.empty());
    const test_support::TempFolder outside;
    fs::create_hard_link(chunk, outside / "chunk.bin");
    ASSERT_EQ(::truncate((outside / "chunk.bin").c_str(), 0), 0);

    const std::string found = written_answer(runtime, cursor);
    EXPECT_NE(found.find("cut short while the recording was open"), std::string::npos) << found.substr(0, 600);
    EXPECT_TRUE(written_answer(runtime, body) == before);  // the event files did not change
    EXPECT_EQ(runtime.answer_memo->answered_from_kept, 1u);
}

}  // namespace answer_memo_test
