// The custom-protocol routes as the page meets them: through the worker,
// with its status codes and headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plorimeth-replay-viewer/assets/front_end_asset.h"
#include "plorimeth-replay-viewer/viewer/router.h"
#include "plorimeth-replay-viewer/viewer/worker.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "zip_builder.h"

namespace {

using viewer::ViewerRequest;
using viewer::ViewerResponse;

// Nothing here creates the library folder or the input files: a test writes what it needs, and can
// check that a route left the library absent. `serve` uses `inputs` as it stands at the call, so a
// test that changes it must do so first. Requests that build on each other belong in one `serve`
// call.
class Routes : public testing::Test {
protected:
    // Answers each request in turn, through one worker and one replay session.
    std::vector<ViewerResponse> serve(std::vector<ViewerRequest> requests, bool self_test = false,
                                      std::string test_stage = "") {
        return viewer::serve_request_sequence(std::move(test_stage), inputs, library, self_test, std::move(requests));
    }
    ViewerResponse serve_one(std::string method, std::string uri, std::string body = "") {
        return serve({{std::move(method), std::move(uri), {}, std::move(body)}}).at(0);
    }

    // Must stay first: members are initialised in declaration order, and both paths below are
    // built from it.
    viewer_test::TestFolder root;
    std::filesystem::path library = root / "Plorimeth Replay" / "Library";
    std::vector<std::filesystem::path> inputs = {root / "first.rcrd", root / "second.rcrd"};
};

// Expects exactly three headers in this order, so adding or reordering one in the router fails
// each test that calls this. The count is asserted before the headers are indexed; a failed
// assertion leaves only this helper, and the calling test goes on.
void expect_answer(const ViewerResponse& response, int status, const std::string& type, const std::string& body) {
    EXPECT_EQ(response.status, status) << response.body;
    ASSERT_EQ(response.headers.size(), 3u);
    EXPECT_EQ(response.headers[0], (std::pair<std::string, std::string>{"Cache-Control", "no-store"}));
    EXPECT_EQ(response.headers[1], (std::pair<std::string, std::string>{"Content-Type", type}));
    EXPECT_EQ(response.headers[2], (std::pair<std::string, std::string>{"X-Content-Type-Options", "nosniff"}));
    EXPECT_EQ(response.body, body);
}

TEST(RoutePath, IsTheUndecodedUriPathWithoutLeadingSlashesOrQuery) {
    struct Case {
        const char* uri;
        const char* path;
    };
    const Case cases[] = {
        {"viewer://app/index.html", "index.html"},
        {"viewer://app/", ""},
        {"viewer://app", ""},
        {"viewer://app?x=1", ""},
        {"viewer://app//library", "library"},
        {"viewer://app/inputs?verify=1", "inputs"},
        {"viewer://app/index%2Ehtml", "index%2Ehtml"},
        {"viewer://app/replay/read/+1", "replay/read/+1"},
        {"/library/capture-1", "library/capture-1"},
        {"///sample/0", "sample/0"},
    };
    for (const Case& c : cases) EXPECT_EQ(viewer::route_path_of_uri(c.uri), c.path) << c.uri;
}

TEST(InputNames, AreTheFinalComponentsAsText) {
    // Each input yields one name, empty or not, so positions match the input list. `dir/` and
    // `dir/.` still give `dir`, where `std::filesystem::path::filename` would give an empty name
    // and a dot. The byte `\xff` is not valid UTF-8 and becomes U+FFFD, the bytes EF BF BD.
    const std::vector<std::filesystem::path> inputs = {
        "/data/a.rcrd", "/", "", "relative/b.zip", "dir/", "dir/.", "dir/..", "plain", std::string("bad\xff.rcrd")};
    const std::vector<std::string> expected = {
        "a.rcrd", "", "", "b.zip", "dir", "dir", "", "plain", "bad\xEF\xBF\xBD.rcrd"};
    EXPECT_EQ(viewer::list_input_names(inputs), expected);
}

TEST_F(Routes, PageAndIconComeFromTheExecutable) {
    const std::string page(viewer::front_end_page());
    // Without this, an empty page would match empty answers and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(page.empty());
    const auto answers = serve({{"GET", "viewer://app/", {}, ""},
                                {"GET", "viewer://app", {}, ""},
                                {"POST", "viewer://app/index.html", {}, ""},
                                {"GET", "viewer://app/plorimeth.png", {}, ""}});
    expect_answer(answers[0], 200, "text/html", page);
    expect_answer(answers[1], 200, "text/html", page);
    expect_answer(answers[2], 200, "text/html", page);
    expect_answer(answers[3], 200, "image/png", std::string(viewer::front_end_icon()));
    // The comparison above takes both sides from the same embedded bytes, so the start of the PNG
    // signature is checked separately.
    EXPECT_TRUE(answers[3].body.starts_with("\x89PNG"));
}

TEST_F(Routes, OtherPathsAreAssetsOrUnknown) {
    // Assets ignore the method, so `DELETE` still gets the module. Paths are matched literally:
    // the escaped dot is not decoded and `Three` is not `three`.
    const auto answers = serve({{"GET", "viewer://app/three/LICENSE", {}, ""},
                                {"DELETE", "viewer://app/three/build/three.module.js", {}, ""},
                                {"GET", "viewer://app/index%2Ehtml", {}, ""},
                                {"GET", "viewer://app/Three/LICENSE", {}, ""}});
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(*answers[0].header("Content-Type"), "text/plain");
    EXPECT_EQ(answers[1].status, 200);
    EXPECT_EQ(*answers[1].header("Content-Type"), "text/javascript");
    expect_answer(answers[2], 400, "text/plain", "Unknown resource");
    expect_answer(answers[3], 400, "text/plain", "Unknown resource");
}

TEST_F(Routes, RoutesWithTheWrongMethodFallThroughToUnknownResource) {
    // Method names are compared with their case, so `get` does not reach the `/library` route. A
    // known path with the wrong method gets the same 400 as an unknown path, not a 405.
    const char* requests[][2] = {
        {"GET", "/open"},    {"GET", "/replay/open"},   {"HEAD", "/library"},  {"PUT", "/library/capture-000000000001"},
        {"get", "/library"}, {"GET", "/replay/read/1"}, {"POST", "/library/x"}};
    std::vector<ViewerRequest> sequence;
    for (const auto& r : requests) sequence.push_back({r[0], r[1], {}, ""});
    for (const ViewerResponse& answer : serve(std::move(sequence))) {
        expect_answer(answer, 400, "text/plain", "Unknown resource");
    }
    // None of them touched the library.
    EXPECT_FALSE(std::filesystem::exists(library));
}

TEST_F(Routes, InputsDocumentAnswersEveryMethod) {
    // Nothing creates these paths, since the document needs only their names. `/` has no final
    // component but keeps its place as an empty name.
    inputs = {"/data/a.rcrd", "/"};
    const auto answers = serve({{"GET", "/inputs", {}, ""}, {"POST", "//inputs?x=1", {}, "ignored"}}, true, "reopen");
    for (const ViewerResponse& answer : answers) {
        expect_answer(answer, 200, "application/json",
                      "{\"names\":[\"a.rcrd\",\"\"],\"testStage\":\"reopen\",\"verify\":true}");
    }
    inputs = {};
    expect_answer(serve_one("GET", "/inputs"), 200, "application/json",
                  "{\"names\":[],\"testStage\":\"\",\"verify\":false}");
}

TEST_F(Routes, SampleServesTheInputRecordingsByIndex) {
    // The explicit length keeps the bytes after the NUL: 5 + 1 + 5 = 11. A plain literal would end
    // at `first`.
    viewer_test::write_file(inputs[0], std::string("first\0bytes", 11));
    viewer_test::write_file(inputs[1], "second");
    struct Case {
        const char* path;
        int status;
        std::string body;
    };
    // The text after `/sample/` is parsed as an unsigned number: a leading plus is accepted, a
    // minus is an invalid digit. `2` parses but lies past the two inputs, so it gets `Unknown
    // input` and not a parse error. The 21-digit number overflows, as 2^64 - 1 has only 20 digits.
    const Case cases[] = {
        {"/sample/0", 200, std::string("first\0bytes", 11)},
        {"/sample/+1", 200, "second"},
        {"/sample/2", 400, "Unknown input"},
        {"/sample/", 400, "cannot parse integer from empty string"},
        {"/sample/-1", 400, "invalid digit found in string"},
        {"/sample/1a", 400, "invalid digit found in string"},
        {"/sample/123456789012345678901", 400, "number too large to fit in target type"},
    };
    std::vector<ViewerRequest> sequence;
    for (const Case& c : cases) sequence.push_back({"DELETE", c.path, {}, ""});
    const auto answers = serve(std::move(sequence));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        expect_answer(answers[i], cases[i].status, cases[i].status == 200 ? "application/octet-stream" : "text/plain",
                      cases[i].body);
    }
}

TEST_F(Routes, UnreadableInputAnswersTheSystemText) {
    // The first input stays missing and the second becomes a folder. On Linux a folder can be
    // opened for reading and fails only at the read, so the two cases cover errors from different
    // steps.
    std::filesystem::create_directories(inputs[1]);
    expect_answer(serve_one("GET", "/sample/0"), 400, "text/plain", "No such file or directory");
    expect_answer(serve_one("GET", "/sample/1"), 400, "text/plain", "Is a directory");
}

TEST_F(Routes, StreamArchiveRouteAnswersJsonOrItsFailure) {
    // The members are posted as `b`, `a` and come back as `a`, `b`: the entry is parsed and
    // written anew, not copied.
    const std::string archive = viewer_test::build_zip({{.name = "x/descriptor.json", .content = "{\"b\":1,\"a\":2}"}});
    expect_answer(serve_one("POST", "/open", archive), 200, "application/json",
                  "{\"x/descriptor.json\":{\"a\":2,\"b\":1}}");
    expect_answer(serve_one("POST", "/open", "not an archive"), 400, "text/plain", "Not a zip archive");
    EXPECT_FALSE(std::filesystem::exists(root / "Plorimeth Replay"));
}

TEST_F(Routes, RequestsAreAnsweredInArrivalOrderAndAStopDrainsTheQueue) {
    viewer::RequestChannel channel = viewer::make_request_channel();
    std::vector<std::string> answered;
    // The worker runs later on this same thread, so the responders can append to `answered`
    // without a lock. `path` is captured by value because it changes on each turn.
    for (const char* path : {"/inputs", "/nothing", "/sample/9"}) {
        viewer::forward_protocol_request(channel.sender, {"GET", path, {}, ""},
                                         [&answered, path](ViewerResponse response) {
                                             answered.push_back(std::string(path) + " " + response.body);
                                         });
    }
    // Queued between the third request and the late one, so the late request is already waiting
    // when the worker stops and still gets no answer.
    channel.sender.send({viewer::StopWorker{}});
    bool late_answered = false;
    viewer::forward_protocol_request(channel.sender, {"GET", "/inputs", {}, ""},
                                     [&late_answered](ViewerResponse) { late_answered = true; });
    // Run on this thread: it returns at the stop item, after the three requests.
    viewer::run_protocol_worker({std::move(channel.receiver), "", {}, library, false});
    EXPECT_EQ(answered, (std::vector<std::string>{"/inputs {\"names\":[],\"testStage\":\"\",\"verify\":false}",
                                                  "/nothing Unknown resource", "/sample/9 Unknown input"}));
    EXPECT_FALSE(late_answered);
}

TEST(RequestChannel, WorkerEndsWhenEverySenderIsGoneAndLaterRequestsAreReleased) {
    viewer::RequestChannel channel = viewer::make_request_channel();
    // The copy is a second sender, and the worker ends only when both are gone. Each is moved into
    // a block to be destroyed there; with one left alive, the worker call below would wait and the
    // test would hang instead of failing.
    viewer::RequestSender kept = channel.sender;
    { viewer::RequestSender dropped = std::move(channel.sender); }
    { viewer::RequestSender last = std::move(kept); }
    viewer::run_protocol_worker({std::move(channel.receiver), "", {}, "/nonexistent", false});

    // A responder that is never called is released at once by a send to an
    // ended worker.
    viewer::RequestChannel ended = viewer::make_request_channel();
    { viewer::RequestReceiver gone = std::move(ended.receiver); }
    // Once moved into the responder, the pointer has no other owner, so `watch` expires exactly
    // when the responder is destroyed.
    auto released = std::make_shared<int>(0);
    std::weak_ptr<int> watch = released;
    viewer::forward_protocol_request(ended.sender, {"GET", "/inputs", {}, ""},
                                     [keep = std::move(released)](ViewerResponse) {});
    // `ended.sender` is still alive here, so the release comes from the send itself and not from
    // the end of the channel.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
