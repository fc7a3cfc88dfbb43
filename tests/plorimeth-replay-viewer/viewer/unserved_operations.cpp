/*
 * Prepares an opened recording for router tests and checks the answers of operations that are not
 * served. A fixture recording is written to a test folder, exported as a package and posted ahead
 * of the bodies in a single request sequence, because a read depends on the open before it. The
 * answer to the open is checked here and removed, so callers can match answers to bodies by index.
 */
#include "unserved_operations.h"

#include <gtest/gtest.h>

#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tests/support/files.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace viewer_test {

std::string unsupported_failure(std::string_view camel) {
    return R"({"failure":{"code":"unsupported_protocol_operation","message":"protocol operation )" +
           std::string(camel) + R"( is not supported","explanation":null}})";
}

std::vector<viewer::ViewerResponse> serve_after_fixture_open(const std::filesystem::path& library,
                                                             const std::vector<std::string>& bodies) {
    const TestFolder source;
    recording_fixture::RecordingFixtureSpec spec;
    spec.sample_streams.push_back({});
    auto built = recording_fixture::write_recording_fixture(source.path, spec);
    EXPECT_TRUE(built.has_value()) << built.error();
    // Returning no answers makes the caller's count check fail, where going on would dereference a
    // missing result.
    if (!built) return {};
    const auto package = source / "run.rcrd";
    EXPECT_TRUE(recording_fixture::export_recording_fixture(source.path, built->capture_id, package).has_value());
    // The open must come first: the read path below names token 1, the one this first open gives.
    std::vector<viewer::ViewerRequest> requests = {{"POST", "/replay/open", {}, test_support::read_file(package)}};
    for (const auto& body : bodies) requests.push_back({"POST", "/replay/read/1", {}, body});
    auto answers = viewer::serve_request_sequence("", {}, library, false, std::move(requests));
    EXPECT_EQ(answers.size(), bodies.size() + 1);
    // The count check above does not stop the function, so an empty list must leave before
    // `front()` and `erase`.
    if (answers.empty()) return {};
    EXPECT_EQ(answers.front().status, 200) << answers.front().body;
    answers.erase(answers.begin());
    return answers;
}

std::string content_type(const viewer::ViewerResponse& response) {
    // The first match wins, and the name is compared with its case.
    for (const auto& [name, value] : response.headers)
        if (name == "Content-Type") return value;
    return "";
}

void expect_unsupported_then_refused(const viewer::ViewerResponse& read, const viewer::ViewerResponse& refused,
                                     std::string_view camel, std::string_view error) {
    EXPECT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(content_type(read), "application/json");
    EXPECT_EQ(read.body, unsupported_failure(camel));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(content_type(refused), "text/plain");
    EXPECT_EQ(refused.body, error);
}

}  // namespace viewer_test
