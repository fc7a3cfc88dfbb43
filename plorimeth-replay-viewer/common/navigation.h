#pragma once
// Which documents the web view may load: the viewer's own scheme, and the
// blank and source-text documents that the page writes into its inner frame.
// Anything else (a link to a web site, a file, a data document) is refused,
// so no foreign document ever runs inside the viewer.

#include <string_view>

namespace viewer {

bool navigation_allowed(std::string_view uri);

}  // namespace viewer
