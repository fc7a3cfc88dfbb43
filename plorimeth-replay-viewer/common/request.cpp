/*
 * Turns a route's result into the response for the page, and looks up a response's headers by
 * name.
 */
#include "plorimeth-replay-viewer/common/request.h"

namespace viewer {

// Matching is case-sensitive, so "content-type" does not find "Content-Type". The pointer refers
// into `headers` and holds only until that list changes.
const std::string* ViewerResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return &value;
    }
    return nullptr;
}

ViewerResponse make_viewer_response(RouteResponse route) {
    ViewerResponse response;
    std::string content_type;
    if (route) {
        response.status = 200;
        content_type = std::move(route->content_type);
        response.body = std::move(route->body);
    } else {
        response.status = 400;
        content_type = "text/plain";
        response.body = std::move(route.error().text);
    }
    response.headers = {{"Cache-Control", "no-store"},
                        {"Content-Type", std::move(content_type)},
                        {"X-Content-Type-Options", "nosniff"}};
    return response;
}

}  // namespace viewer
