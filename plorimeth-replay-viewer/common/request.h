#pragma once
// What travels between the web view and the protocol worker: the request as
// the web view hands it over, the response given back, and a route's result
// with the response it becomes.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace viewer {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ViewerRequest {
    std::string method;
    std::string uri;
    HeaderList headers;
    std::string body;
};

struct ViewerResponse {
    std::uint16_t status = 200;
    HeaderList headers;  // in the order they are to be sent
    std::string body;

    // The value of the first header with this exact name, or nullptr.
    const std::string* header(std::string_view name) const;
};

// One-shot: delivers the response to the page. The web view layer decides
// what happens to a request whose responder is dropped uncalled.
using Responder = std::move_only_function<void(ViewerResponse)>;

// The content type of every route's JSON answer.
inline constexpr std::string_view kJsonContentType = "application/json";

// A route's answer: the content type chosen by the route and the body.
struct RouteBody {
    std::string content_type;
    std::string body;
};

// A route's failure: its display text becomes the body of a 400 answer.
struct RouteError {
    std::string text;
};

using RouteResponse = std::expected<RouteBody, RouteError>;

inline std::unexpected<RouteError> route_error(std::string text) {
    return std::unexpected(RouteError{std::move(text)});
}

// Status 200 with the route's content type, or 400 "text/plain" with the
// error text; then the headers Cache-Control, Content-Type and
// X-Content-Type-Options, in that order.
ViewerResponse make_viewer_response(RouteResponse route);

}  // namespace viewer
