#pragma once
// What the router tests of operations the viewer reads but does not serve
// share: a small recording opened through the router, then bodies posted to
// the read route of the token the open gave, and the failure such an
// operation answers.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plorimeth-replay-viewer/viewer/worker.h"

namespace viewer_test {

// The answer body of a well-formed request for an operation the viewer does
// not serve, naming the operation as the failure does (CamelCase).
std::string unsupported_failure(std::string_view camel);

// Opens a one-stream recording written by the fixture builder through
// "/replay/open" with `library` as the library folder, then posts each body
// to "/replay/read/1". The open must succeed; its answer is dropped, so the
// answers returned are those of the bodies, in order.
std::vector<viewer::ViewerResponse> serve_after_fixture_open(const std::filesystem::path& library,
                                                             const std::vector<std::string>& bodies);

// The Content-Type header of an answer, or "" without one.
std::string content_type(const viewer::ViewerResponse& response);

// One operation's two answers: its well-formed body reaches the operation,
// which answers the unsupported failure as JSON, and its malformed body is
// refused before it with `error` as plain text.
void expect_unsupported_then_refused(const viewer::ViewerResponse& read, const viewer::ViewerResponse& refused,
                                     std::string_view camel, std::string_view error);

}  // namespace viewer_test
