/*
 * Maps one request's path and method to a library, replay, input or asset answer. Control enters
 * at route_viewer_request, which lets route_request pick the first matching branch and then cleans
 * the folder names out of a failure's text. The branches keep no state of their own: what they
 * need comes through the borrowed context. The order of the branches matters, since whatever none
 * of them takes ends in the asset lookup.
 */
#include "plorimeth-replay-viewer/viewer/router.h"

#include "plorimeth-replay-viewer/assets/front_end_asset.h"
#include "plorimeth-replay-viewer/common/decimal.h"
#include "plorimeth-replay-viewer/common/files.h"
#include "plorimeth-replay-viewer/common/text.h"
#include "plorimeth-replay-viewer/library/library_routes.h"
#include "plorimeth-replay-viewer/viewer/stream_archive.h"
#include "protocol/codec/codec.h"

namespace viewer {
namespace {

RouteResponse json_route(std::expected<std::string, std::string> answer) {
    if (!answer) return route_error(std::move(answer.error()));
    return RouteBody{std::string(kJsonContentType), std::move(*answer)};
}

// The final component as the path's own syntax gives it: trailing "/" and
// "." components do not count, and a path ending in ".." has none.
std::string_view final_component(std::string_view path) {
    // For "/a/b/" the parts are "", "a", "b" and "", so `last` ends as "b". For "a/.." it ends as
    // "..", which gives the empty text.
    std::string_view last;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") last = part;
        // After the last part this steps past path.size(), which ends the loop; `at` equal to the
        // size is still a valid substr start.
        at = end + 1;
    }
    return last == ".." ? std::string_view{} : last;
}

std::string inputs_document(const RouteContext& context) {
    codec::JsonArray names;
    for (std::string& name : list_input_names(context.inputs)) names.emplace_back(std::move(name));
    codec::JsonObject document;
    document.emplace("names", std::move(names));
    document.emplace("testStage", std::string(context.test_stage));
    document.emplace("verify", context.self_test);
    return codec::to_json_text(codec::JsonValue(std::move(document)));
}

RouteResponse input_recording(const RouteContext& context, std::string_view index_text) {
    auto index = parse_decimal_u64(index_text);
    if (!index) return route_error(std::move(index.error()));
    // The index counts from zero, so with two inputs "sample/1" is the second one and "sample/2"
    // is refused.
    if (*index >= context.inputs.size()) return route_error("Unknown input");
    auto bytes = read_whole_file(context.inputs[*index]);
    if (!bytes) return route_error(std::move(bytes.error()));
    return RouteBody{"application/octet-stream", std::move(*bytes)};
}

RouteResponse asset(std::string_view path) {
    auto found = front_end_asset(path);
    if (!found) return route_error("Unknown resource");
    return RouteBody{std::move(found->content_type), std::move(found->bytes)};
}

}  // namespace

// Keeps the order of `inputs` and gives an empty name its place too, so a name's position is the
// index that "sample/" takes.
std::vector<std::string> list_input_names(std::span<const std::filesystem::path> inputs) {
    std::vector<std::string> names;
    names.reserve(inputs.size());
    for (const std::filesystem::path& input : inputs) names.push_back(utf8_lossy(final_component(input.native())));
    return names;
}

// "/d/Library" gives "/d/Sessions". The path must not end in a slash: parent_path would then strip
// just the slash and put "Sessions" inside the library.
std::filesystem::path sessions_folder_of(const std::filesystem::path& library_folder) {
    return library_folder.parent_path() / "Sessions";
}

namespace {

RouteResponse route_request(RouteContext& context) {
    const std::string_view path = context.path;
    const std::string_view method = context.request.method;
    // A view into the request's own text. A route given `body_owner` may free that text, so `body`
    // must not be read after such a call returns.
    const std::string_view body = context.request.body;
    const bool get = method == "GET";
    const bool post = method == "POST";

    if (path == "library" && get) return list_library_recordings(context.library_folder);
    if (path == "library" && post) return import_library_recording(context.library_folder, body, context.body_owner);
    if (path == "inputs") return RouteBody{std::string(kJsonContentType), inputs_document(context)};
    // A method other than GET or DELETE leaves this block unanswered and falls through to the
    // asset lookup, as a known path with an unmatched method does above and below.
    if (path.starts_with("library/")) {
        const std::string_view id = path.substr(std::string_view("library/").size());
        if (get) return export_library_recording(context.library_folder, id);
        if (method == "DELETE") return delete_library_recording(context.library_folder, id);
    }
    if (path == "open" && post) return json_route(load_posted_recording_archive(body));
    if (path == "replay/open" && post) {
        return json_route(
            open_replay_session(context.replay, sessions_folder_of(context.library_folder), body, context.body_owner));
    }
    if (path.starts_with("replay/read/") && post) {
        const std::string_view token = path.substr(std::string_view("replay/read/").size());
        return json_route(read_replay_session(context.replay, token, body));
    }
    if (path.starts_with("sample/")) return input_recording(context, path.substr(std::string_view("sample/").size()));
    if (path.empty() || path == "index.html") return RouteBody{"text/html", std::string(front_end_page())};
    if (path == "plorimeth.png") return RouteBody{"image/png", std::string(front_end_icon())};
    return asset(path);
}

}  // namespace

std::string relative_failure_text(std::string text, const std::filesystem::path& library_folder) {
    // A file an import checks before it commits is named as it will be in
    // the library; a replay session's files as they are in its recording.
    remove_prefixes(text, folder_prefixes(library_folder / "replays" / "recording-import" / "checked"));
    // Has to follow the longer "checked" prefix: taking the library folder off first would leave
    // "replays/recording-import/checked/" in the text with nothing left to match it.
    remove_prefixes(text, folder_prefixes(library_folder));
    // Each session has its own folder below "Sessions": the path inside it
    // is what names the file.
    const std::filesystem::path sessions = sessions_folder_of(library_folder);
    std::string prefix = sessions.string() + "/";
    // With sessions in "/d/Sessions", "/d/Sessions/s1/a.bin" becomes "a.bin". The search resumes
    // at the same place because the text has moved up, and each round removes at least the prefix,
    // so the loop ends.
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        const std::size_t slash = text.find('/', at + prefix.size());
        text.erase(at, (slash == std::string::npos ? text.size() : slash + 1) - at);
    }
    return text;
}

RouteResponse route_viewer_request(RouteContext& context) {
    // Routes return from many places; passing them all through here means a new route gets its
    // failure text cleaned without doing it itself.
    RouteResponse response = route_request(context);
    // Failure texts reach the page: they name files by where they lie in the
    // library or the recording, not by where the library lies on this
    // machine.
    if (!response)
        response.error().text = relative_failure_text(std::move(response.error().text), context.library_folder);
    return response;
}

}  // namespace viewer
