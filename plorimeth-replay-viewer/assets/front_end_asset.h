#pragma once
// The front end carried inside the executable: the page, the icon and the
// asset table of scripts and three.js files, generated at build time from
// web/ and the pinned three.js release.

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

struct FrontEndAsset {
    std::string content_type;
    std::string bytes;  // a fresh copy for the caller
};

// The asset at a relative path (no leading "/", case-sensitive, whole). The
// page and the icon have routes of their own and are not in this table.
std::optional<FrontEndAsset> front_end_asset(std::string_view path);

// "text/javascript" for a path ending in ".js", "text/plain" otherwise.
std::string_view front_end_content_type(std::string_view path);

std::string_view front_end_page();  // index.html
std::string_view front_end_icon();  // plorimeth.png

// Generated: the embedded bytes of a file by its served path.
std::optional<std::string_view> embedded_front_end_file(std::string_view path);

}  // namespace viewer
