#pragma once
// The custom-protocol routes: from the route path and the method of one
// request, what the protocol worker answers.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plorimeth-replay-viewer/common/request.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"

namespace viewer {

// Borrowed from the worker for one request.
struct RouteContext {
    std::string_view path;  // the URI path without its leading "/" characters
    bool self_test = false;
    std::string_view test_stage;
    std::span<const std::filesystem::path> inputs;
    const ViewerRequest& request;
    const std::filesystem::path& library_folder;
    ReplaySession& replay;
    // The request's body when a route may take it: a posted recording is
    // then freed once it is on disk instead of being held through its import.
    std::string* body_owner = nullptr;
};

RouteResponse route_viewer_request(RouteContext& context);

// A failure text with the machine's folders taken out: paths inside the
// library are named relative to it, paths inside a replay session's folder
// relative to that folder.
std::string relative_failure_text(std::string text, const std::filesystem::path& library_folder);

// One text per input: its final component, invalid UTF-8 replaced; the empty
// text when the path has none.
std::vector<std::string> list_input_names(std::span<const std::filesystem::path> inputs);

// "Sessions" beside the library folder.
std::filesystem::path sessions_folder_of(const std::filesystem::path& library_folder);

}  // namespace viewer
