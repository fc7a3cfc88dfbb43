#include "plorimeth-replay-viewer/common/navigation.h"

namespace viewer {

bool navigation_allowed(std::string_view uri) {
    if (uri.starts_with("viewer:")) return true;
    // The inner frame's documents, with or without a fragment.
    const std::string_view document = uri.substr(0, uri.find('#'));
    return document == "about:blank" || document == "about:srcdoc";
}

}  // namespace viewer
