/*
 * Serves embedded front-end files by path: the general lookup refuses the page and the icon, which
 * have their own getters, and reports a missing file as nullopt, while those getters give an empty
 * view instead.
 */
#include "plorimeth-replay-viewer/assets/front_end_asset.h"

namespace viewer {
namespace {

constexpr std::string_view kPage = "index.html";
constexpr std::string_view kIcon = "plorimeth.png";

}  // namespace

std::string_view front_end_content_type(std::string_view path) {
    // Matches the ending alone, so "app.js" is text/javascript but "app.js.map" is text/plain.
    return path.ends_with(".js") ? "text/javascript" : "text/plain";
}

std::optional<FrontEndAsset> front_end_asset(std::string_view path) {
    if (path == kPage || path == kIcon) return std::nullopt;
    std::optional<std::string_view> bytes = embedded_front_end_file(path);
    if (!bytes) return std::nullopt;
    return FrontEndAsset{std::string(front_end_content_type(path)), std::string(*bytes)};
}

std::string_view front_end_page() { return embedded_front_end_file(kPage).value_or(std::string_view{}); }

std::string_view front_end_icon() { return embedded_front_end_file(kIcon).value_or(std::string_view{}); }

}  // namespace viewer
