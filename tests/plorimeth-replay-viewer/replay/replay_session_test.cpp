// The replay session: the recording token, replacing an open recording, and
// what a read answers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "plorimeth-replay-viewer/backend/replay_backend.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"

namespace {

using viewer::OpenReplaySession;
using viewer::ReplaySession;
using viewer_test::folder_listing;

// What an import and describe would have produced, in a real (locked) session folder.
OpenReplaySession opened_recording(const std::filesystem::path& sessions, const std::string& replay_id) {
    // The folder is made on disk first, because the storage opened below needs its path. Ownership
    // then passes to the returned session, so the folder lives as long as that session does.
    auto folder = viewer::create_locked_temp_folder(sessions);
    EXPECT_TRUE(folder.has_value());
    viewer_test::write_file(folder->path() / "replays" / "catalog.json", "{}");
    codec::JsonObject track;
    track.emplace("trackId", "track-1");
    track.emplace("artifactId", "sample-000000000001");
    // format_id is written before channels here, while the expected open answer has channels
    // first, so the test can tell sorted keys from copied text.
    track.emplace("descriptor", *codec::parse_json(R"({"format_id": "sample-stream", "channels": []})"));
    auto storage = viewer::backend::open_recording_storage(folder->path());
    auto runtime = viewer::backend::new_observation_replay_runtime(
        storage, viewer::backend::new_empty_stream_artifact_catalog(), viewer::backend::new_empty_observation_store());
    // The folder is moved last, once the storage has been opened from its path. After this line
    // the local folder no longer holds a value to use.
    return OpenReplaySession{std::move(runtime),
                             *codec::parse_json(R"({"observation_replay_description": {"summary": {"tracks": []}}})"),
                             replay_id, codec::JsonArray{codec::JsonValue(std::move(track))}, std::move(*folder)};
}

class Replay : public testing::Test {
protected:
    // Folds both outcomes into one string, "ok " plus the answer or "error " plus the message, so
    // a single comparison covers the outcome and the text. The default body is a list request,
    // which needs no replay id.
    std::string read(const std::string& token, const std::string& body = R"({"list_observation_replays": {}})") {
        auto answer = viewer::read_replay_session(session, token, body);
        return answer ? "ok " + *answer : "error " + answer.error();
    }

    // Declared before session and therefore destroyed after it: the session lets go of its folders
    // while the root object still exists.
    viewer_test::TestFolder root;
    // This is just a path. A test that opens a recording creates the folder itself, and the last
    // test depends on it being absent.
    std::filesystem::path sessions = root / "Plorimeth Replay" / "Sessions";
    ReplaySession session;
};

// The three answers show the order of the checks. An empty token fails while being parsed, "1"
// parses but differs from the initial counter 0, and "0" matches the counter and so gets as far as
// the missing recording.
TEST_F(Replay, BeforeAnyOpenTheTokenIsCheckedFirst) {
    EXPECT_EQ(read("0"), "error No recording is open.");
    EXPECT_EQ(read("1"), "error The recording has changed.");
    EXPECT_EQ(read(""), "error cannot parse integer from empty string");
}

// The track was filled as trackId, artifactId, descriptor and comes back as artifactId,
// descriptor, trackId. The whole text is compared, so a change in key order or spacing fails here.
// The counter goes from 0 to 1 with this open.
TEST_F(Replay, OpenAnswerHasSortedKeysAndTheNewToken) {
    std::filesystem::create_directories(sessions);
    auto answer = viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-000000000001"));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer,
              "{\"description\":{\"observation_replay_description\":{\"summary\":{\"tracks\":[]}}},"
              "\"replay\":{\"replay_id\":\"capture-000000000001\"},"
              "\"sampleTracks\":[{\"artifactId\":\"sample-000000000001\","
              "\"descriptor\":{\"channels\":[],\"format_id\":\"sample-stream\"},\"trackId\":\"track-1\"}],"
              "\"token\":1}");
}

TEST_F(Replay, TokenTextsAfterTheFirstOpen) {
    std::filesystem::create_directories(sessions);
    ASSERT_TRUE(viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-1")).has_value());
    // The open recording's runtime answers the read: an empty storage lists nothing.
    const std::string unsupported =
        "ok {\"observation_replay_list\":{\"replays\":[],\"subsystem_health\":\"healthy\"}}";
    struct Case {
        const char* token;
        std::string answer;
    };
    // Tokens are compared as numbers, not as text: "+1" and "0001" both parse to 1 and are
    // accepted. 18446744073709551616 is 2^64, one more than a 64-bit unsigned counter can hold, so
    // it fails in parsing rather than as a changed recording. Despite its name, unsupported holds
    // the successful answer.
    const Case cases[] = {
        {"1", unsupported},
        {"+1", unsupported},
        {"0001", unsupported},
        {"0", "error The recording has changed."},
        {"2", "error The recording has changed."},
        {"", "error cannot parse integer from empty string"},
        {"-1", "error invalid digit found in string"},
        {"1x", "error invalid digit found in string"},
        {"18446744073709551616", "error number too large to fit in target type"},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.token), c.answer) << c.token;
}

TEST_F(Replay, ReadBodyIsOneRequestEnvelope) {
    std::filesystem::create_directories(sessions);
    ASSERT_TRUE(viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-1")).has_value());
    // A second JSON value after a complete request is refused, even an empty object. The
    // comparison stops before the column number.
    EXPECT_TRUE(read("1", R"({"describe_observation_replay": {"replay": {"replay_id": "capture-1"}}} {})")
                    .starts_with("error trailing characters at line 1 column "));
    // A request without parameters may be a bare JSON string, with spaces around it. An operation
    // the runtime does not support still reads as "ok": the failure is carried inside the answer.
    EXPECT_EQ(read("1", R"(  "inspect_runtime_health"  )"),
              "ok {\"failure\":{\"code\":\"unsupported_protocol_operation\",\"message\":\"protocol operation "
              "InspectRuntimeHealth is not supported\",\"explanation\":null}}");
}

// The second open answers before the first folder is removed: held, the
// remover leaves it on disk, and there it keeps its lock, so the start-up
// clean-up of another instance does not take it for a leftover.
TEST_F(Replay, SecondOpenReplacesTheFirstAndAnswersBeforeItsFolderIsRemoved) {
    std::filesystem::create_directories(sessions);
    ASSERT_TRUE(viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-1")).has_value());
    // Copied now, because the second open replaces session.open and the first path could no longer
    // be asked for.
    const std::filesystem::path first_folder = session.open->session_folder.path();
    {
        // The hold lasts to the end of this block. It has to be gone before wait_until_idle below,
        // since the remover leaves the first folder alone while held.
        auto held = session.remover.hold();
        auto second = viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-2"));
        ASSERT_TRUE(second.has_value());
        EXPECT_TRUE(second->ends_with(",\"token\":2}"));
        EXPECT_EQ(session.open->replay_id, "capture-2");
        EXPECT_EQ(read("1"), "error The recording has changed.");
        EXPECT_TRUE(read("2").starts_with("ok "));
        EXPECT_TRUE(std::filesystem::exists(first_folder / "replays" / "catalog.json"));
        viewer::remove_crash_leftovers(root / "Plorimeth Replay" / "Library", sessions);
        EXPECT_TRUE(std::filesystem::exists(first_folder / "replays" / "catalog.json"));
    }
    session.remover.wait_until_idle();
    EXPECT_FALSE(std::filesystem::exists(first_folder));
    // With one entry in the folder, the listing is just that entry's name, so this also shows that
    // nothing else was left behind.
    EXPECT_EQ(folder_listing(sessions), session.open->session_folder.path().filename().string());
}

// Opens in quick succession keep at most two replaced folders on disk, the
// oldest going first; releasing the session removes every one of them.
TEST_F(Replay, QuickOpensKeepAtMostTwoReplacedFoldersAndReleaseRemovesAll) {
    std::filesystem::create_directories(sessions);
    {
        // A local session instead of the fixture's, so that it is destroyed before the final
        // listing is taken.
        ReplaySession quick;
        std::vector<std::filesystem::path> folders;
        {
            // The existence checks run under this hold, so the folder beyond the limit of two has
            // to go without waiting for the hold to end.
            auto held = quick.remover.hold();
            // After open n, the folders with i + 3 >= n remain. For n = 5 that is i = 2, 3 and 4,
            // so the first two are gone. Written as i >= n - 3, the unsigned subtraction would
            // wrap for n below 3.
            for (std::size_t n = 1; n <= 5; ++n) {
                auto answer = viewer::commit_open_replay_session(
                    quick, opened_recording(sessions, "capture-" + std::to_string(n)));
                ASSERT_TRUE(answer.has_value());
                folders.push_back(quick.open->session_folder.path());
                // Files enough that removing the folder is not over at once.
                for (int f = 0; f < 500; ++f)
                    viewer_test::write_file(folders.back() / "frames" / std::to_string(f), "frame");
                // The open one and the two replaced just before it.
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_EQ(std::filesystem::exists(folders[i]), i + 3 >= n) << "open " << n << ", folder " << i + 1;
            }
        }
        // Two replaced folders still wait when the session is released.
    }
    EXPECT_EQ(folder_listing(sessions), "");
}

TEST_F(Replay, ExhaustedTokenKeepsThePreviousSession) {
    std::filesystem::create_directories(sessions);
    ASSERT_TRUE(viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-1")).has_value());
    // Puts the counter at its largest value, where one more increment would wrap to 0. The commit
    // has to refuse before it touches the counter or the open recording.
    session.recording_token_counter = std::numeric_limits<std::uint64_t>::max();
    const std::filesystem::path kept = session.open->session_folder.path();
    auto refused = viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-2"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Recording token exhausted");
    EXPECT_EQ(session.recording_token_counter, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(session.open->replay_id, "capture-1");
    // The refused recording had a folder of its own in sessions, and that one must be gone as
    // well.
    EXPECT_EQ(folder_listing(sessions), kept.filename().string());
    // The open recording answers to the current counter value, not to the 1 it was given when
    // opened.
    EXPECT_TRUE(read("18446744073709551615").starts_with("ok "));
}

// A failed open changes nothing: the session opened before keeps its token,
// and what the open created is gone.
TEST_F(Replay, FailedOpenLeavesThePreviousSessionAndNoTemporaryEntry) {
    std::filesystem::create_directories(sessions);
    ASSERT_TRUE(viewer::commit_open_replay_session(session, opened_recording(sessions, "capture-1")).has_value());
    const std::string before = folder_listing(sessions);
    // The bytes fail as a package after a good session already exists, so the listing, the counter
    // and a read can each be compared with the state before.
    auto opened = viewer::open_replay_session(session, sessions, "not a recording package");
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), "the file is not a recording package (not a ZIP archive)");
    EXPECT_EQ(folder_listing(sessions), before);
    EXPECT_EQ(session.recording_token_counter, 1u);
    EXPECT_TRUE(read("1").starts_with("ok "));
}

TEST_F(Replay, SessionsFolderThatCannotBeCreatedFailsTheOpen) {
    // A plain file takes the place of the parent folder, so Sessions cannot be created below it.
    // "bytes" is not a package either, but the folder error is the one reported, which shows that
    // the folder is dealt with first.
    viewer_test::write_file(root / "Plorimeth Replay", "a file where the folder belongs");
    auto opened = viewer::open_replay_session(session, sessions, "bytes");
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), "Not a directory");
    EXPECT_FALSE(session.open.has_value());
}

}  // namespace
