/*
 * Sends whole requests as JSON text through the replay entry and its dispatcher and checks what
 * comes back. A request is parsed, dispatched on its operation and written out again as a
 * response. A refusal normally arrives as a failure payload inside a successful result, while a
 * hook may return an error in place of a result. The tests work on small temporary recordings, and
 * damage to the files is done before the runtime is made, so that the runtime meets them already
 * damaged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

TEST(ReplayEntry, AnswersOperationsItDoesNotAdmitAsUnsupported) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    struct Case {
        std::string request;
        std::string printed_name;
    };
    // Requests name the operation in snake case and the message prints it in camel case, so the
    // printed name is written out by hand.
    const Case cases[] = {
        {R"({"archive_observation_replay":{"replay":{"replay_id":"cap-1"}}})", "ArchiveObservationReplay"},
        {R"({"set_observation_replay_viewing":{"replay":{"replay_id":"cap-1"}}})", "SetObservationReplayViewing"},
        {R"({"run_observation_replay_repair":{"reason_code":null}})", "RunObservationReplayRepair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed_name);
        const JsonValue failure = failure_of(answer(runtime, c.request));
        EXPECT_EQ(*at(failure, "code").as_string(), "unsupported_protocol_operation");
        EXPECT_EQ(*at(failure, "message").as_string(), "protocol operation " + c.printed_name + " is not supported");
        EXPECT_TRUE(at(failure, "explanation").is_null());
    }
}

// The answer exactly as the entry writes it.
std::string answer_text(observation_replay::ObservationReplayRuntime& runtime, const std::string& request_json) {
    // These checks are EXPECT because ASSERT works only in functions that return void. The parsed
    // request is moved into the dispatch, so each call parses its text anew.
    auto request = parse_protocol_request_body(request_json);
    EXPECT_TRUE(request);
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    EXPECT_TRUE(result);
    std::string text;
    EXPECT_TRUE(write_protocol_response_payload(*result, text));
    return text;
}

// The object text that starts at `from`, up to its matching brace.
std::string object_text_at(const std::string& text, std::size_t from) {
    // The scan must start at the opening brace. Braces inside strings are not counted, so a name
    // such as "a}b" does not end the object. For {"k":{}} the depth goes 1, 2, 1, 0, and the text
    // is cut after the last brace.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            // The depth is lowered inside the condition above, and only for a closing brace. An
            // inner brace leaves it above zero and the scan goes on. The closing brace belongs to
            // the result, hence the + 1.
            return text.substr(from, i + 1 - from);
        }
    }
    // Reached when the text ends before the braces balance, or when the start lies past its end.
    return {};
}

TEST(ReplayEntry, ListedSummaryIsByteForByteTheDescribedOne) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const std::string list = answer_text(runtime, list_request());
    const std::string described = answer_text(runtime, describe_request());
    // Ends with the opening bracket of the list, so its length is also the position of the first
    // listed replay's brace.
    const std::string list_head = R"({"observation_replay_list":{"replays":[)";
    ASSERT_TRUE(list.starts_with(list_head)) << list;
    const std::size_t summary_at = described.find(R"("summary":{)");
    ASSERT_NE(summary_at, std::string::npos) << described;
    const std::string listed = object_text_at(list, list_head.size());
    // The key "summary" with its quotes and colon is ten characters long, so + 10 lands on the
    // opening brace of the object.
    EXPECT_EQ(listed, object_text_at(described, summary_at + 10));
    // Declaration order, not byte order: the id comes before the name.
    EXPECT_LT(listed.find(R"("replay_id")"), listed.find(R"("name")"));
}

// A host with a resident-session dispatcher installs it as the context's
// hook; the dispatcher hands it exactly the operations it has no case for.
TEST(ReplayDispatcher, HandsOperationsOutsideItsCasesToTheResidentHook) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    // Takes the context as an argument, so that the same request can be sent with and without a
    // hook.
    auto dispatch = [](observation_replay::ReplayRequestContext& context, const std::string& request_json) {
        auto request = parse_protocol_request_body(request_json);
        EXPECT_TRUE(request) << request.error().to_string();
        return observation_replay::dispatch_observation_replay_request(context, std::move(*request));
    };
    auto text_of = [](const observation_replay::DispatchResult& result) {
        std::string text;
        if (result) {
            EXPECT_TRUE(write_protocol_response_payload(*result, text));
        }
        return text;
    };
    // The hook writes to this through a reference and records the kind of each operation it is
    // handed, so the test can also prove that it was not called.
    std::vector<ProtocolOperationKind> handed;
    auto hooked = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);
    hooked.resident_runtime = [&](ProtocolOperationKind kind, std::optional<ExplanationReference> explanation,
                                  ProtocolRequestPayload) -> observation_replay::DispatchResult {
        EXPECT_FALSE(explanation);
        handed.push_back(kind);
        // A text found nowhere else in the test, so that its return below proves the hook's own
        // error came through.
        return std::unexpected(observation_replay::ReplayDispatchError{"resident refusal"});
    };
    // Same storage and store but no hook, so a difference between the two contexts can only come
    // from the hook.
    auto bare = observation_replay::new_replay_request_context(runtime.storage, runtime.publication_store);

    // Describing a replay is one of the dispatcher's own cases: the hook must stay uncalled, and
    // its presence must not change a byte of the answer.
    const std::string described = text_of(dispatch(hooked, describe_request()));
    EXPECT_TRUE(described.starts_with(R"({"observation_replay_description":)")) << described;
    EXPECT_EQ(described, text_of(dispatch(bare, describe_request())));
    EXPECT_TRUE(handed.empty());

    // This operation has no body, so the request is a bare JSON string and not an object with one
    // key.
    const std::string health = R"("inspect_runtime_health")";
    auto refused = dispatch(hooked, health);
    // The hook's refusal comes back as the error of the result. Without a hook the same operation
    // gives a successful result that holds a failure payload, as the last check shows.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "resident refusal");
    EXPECT_EQ(handed, std::vector<ProtocolOperationKind>{ProtocolOperationKind::inspect_runtime_health});
    EXPECT_EQ(text_of(dispatch(bare, health)),
              R"({"failure":{"code":"unsupported_protocol_operation",)"
              R"("message":"protocol operation InspectRuntimeHealth is not supported","explanation":null}})");
}

// Every failure code that a small recording can be made to produce.
TEST(ReplayFailures, EachCodeFromTheFixture) {
    struct Case {
        std::string name;
        // Empty where the request alone is at fault. Calling an empty std::function throws, so the
        // loop tests it first.
        std::function<void(TempRecording&)> damage;
        std::string request;
        std::string code;
        std::string message;  // empty: not compared
    };
    const std::string safe_view = "The requested recording view parameters are invalid.";
    // The first rows send a bad request to an intact recording; from "descriptor missing" on, a
    // valid request meets one damaged file. Which file it is decides the code: a lost descriptor
    // is missing, a broken descriptor or index is corrupt, and a body shorter than its index is
    // unreadable. For these the message is the code itself. The body rows ask for a view, while
    // the descriptor and index rows need only a description.
    const Case cases[] = {
        {"unknown replay",
         {},
         describe_request("nope"),
         "observation_replay_unknown",
         "observation replay is not present in runtime publication state"},
        {"empty visible range",
         {},
         view_request("", 5000, 5000),
         "observation_replay_plorimeth_viewport_invalid",
         "plorimeth replay projection visible_start_us must be before visible_end_us"},
        {"unknown channel",
         {},
         view_request(R"("zzz")"),
         "observation_replay_plorimeth_channel_unknown",
         "The requested channel is not declared by this recording stream."},
        {"unknown sample artifact",
         {},
         view_request("", 0, 10000, R"("sample-9")"),
         "observation_replay_sample_artifact_unknown",
         "sample stream artifact id is not present in observation replay"},
        {"window without bounds",
         {},
         window_request("null"),
         "observation_replay_window_bounds_empty",
         "observation replay window request has no stream bounds"},
        {"window with empty sample bounds",
         {},
         window_request(sample_bounds("null")),
         "observation_replay_window_bounds_empty",
         "sample replay window bounds are empty"},
        {"list limit zero",
         {},
         list_request("0"),
         "observation_replay_list_limit_invalid",
         "observation replay list limit must be greater than zero"},
        {"list cursor not a number",
         {},
         list_request("null", R"("1x")"),
         "observation_replay_list_cursor_invalid",
         "observation replay list cursor is invalid"},
        {"list cursor past the store",
         {},
         list_request("null", R"("+2")"),
         "observation_replay_list_cursor_invalid",
         "observation replay list cursor is invalid"},
        {"descriptor missing", [](TempRecording& r) { std::filesystem::remove(r.sample_folder() / "descriptor.json"); },
         describe_request(), "observation_replay_saved_data_missing", "observation_replay_saved_data_missing"},
        {"descriptor not JSON", [](TempRecording& r) { std::ofstream(r.sample_folder() / "descriptor.json") << "{"; },
         describe_request(), "observation_replay_saved_data_corrupt", "observation_replay_saved_data_corrupt"},
        {"packed index invalid",
         [](TempRecording& r) {
             // Changed in memory and written back through the fixture, so the version is the only
             // thing altered.
             r.index.format_version = 1;
             r.write_index();
         },
         describe_request(), "observation_replay_saved_data_corrupt", "observation_replay_saved_data_corrupt"},
        {"body shorter than its index",
         [](TempRecording& r) { std::ofstream(r.sample_folder() / "frames" / "body-0.bin") << "x"; }, view_request(),
         "observation_replay_saved_data_unreadable", "observation_replay_saved_data_unreadable"},
        {"body path leaves the folder",
         [](TempRecording& r) {
             // The name climbs out of the frames folder with its .. parts. The view must fail as a
             // whole and not read a file from there.
             r.index.chunks[0].body_file = "../../escape.bin";
             r.write_index();
         },
         view_request(), "observation_replay_plorimeth_projection_failed", ""},
        {"catalog unreadable",
         [](TempRecording& r) { std::ofstream(stream_artifact::stream_artifact_catalog_path(r.root())) << "{"; },
         describe_request(), "observation_recording_unpack_failed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recording for each row, so that damage from one does not carry over to the next.
        TempRecording recording(default_spec());
        if (c.damage) c.damage(recording);
        auto runtime = recording.runtime();
        const JsonValue failure = failure_of(answer(runtime, c.request));
        EXPECT_EQ(*at(failure, "code").as_string(), c.code);
        if (!c.message.empty()) {
            EXPECT_EQ(*at(failure, "message").as_string(), c.message);
        }
        EXPECT_TRUE(at(failure, "explanation").is_null());
    }
}

// Uses the same damage as the "descriptor missing" row above, but looks at the part of the failure
// meant for display, which that table does not compare.
TEST(ReplayFailures, MappedFailuresCarryTheReaderPresentation) {
    TempRecording recording(default_spec());
    std::filesystem::remove(recording.sample_folder() / "descriptor.json");
    auto runtime = recording.runtime();
    const JsonValue failure = failure_of(answer(runtime, describe_request()));
    const JsonValue& presentation = at(failure, "presentation");
    // Each part is a presentation payload carrying a reference.
    const JsonValue& summary = at(at(presentation, "summary"), "reference");
    // The id is the failure code followed by .reader-summary, so changing the code means changing
    // this expectation too.
    EXPECT_EQ(*at(summary, "presentation_id").as_string(), "observation_replay_saved_data_missing.reader-summary");
    EXPECT_EQ(*at(summary, "fallback_text").as_string(), "The saved data for this recording is missing.");
    const JsonValue& detail = at(at(presentation, "detail"), "reference");
    EXPECT_EQ(*at(detail, "owner").as_string(), "runtime_system");
    // What follows the prefix depends on the reader's diagnostic, so only the start is compared.
    EXPECT_TRUE(at(detail, "fallback_text").as_string()->starts_with("Reader diagnostic: "));
}

}  // namespace
