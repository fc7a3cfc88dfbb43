// The documents the web view may load.
#include "plorimeth-replay-viewer/common/navigation.h"

#include <gtest/gtest.h>

namespace {

// Checks navigation_allowed against two lists: the viewer's own pages, about:blank with or without
// a fragment and about:srcdoc pass, while web, file, data, blob and script addresses, about:config
// and the look-alike scheme viewerx are refused.
TEST(Navigation, StaysInsideTheViewer) {
    for (const char* uri :
         {"viewer://app/index.html", "viewer://app/", "about:blank", "about:srcdoc", "about:blank#x"}) {
        EXPECT_TRUE(viewer::navigation_allowed(uri)) << uri;
    }
    for (const char* uri : {"https://example.com/", "http://127.0.0.1/", "file:///etc/passwd", "data:text/html,x",
                            "blob:viewer://app/1", "javascript:alert(1)", "about:config", "viewerx://app/"}) {
        EXPECT_FALSE(viewer::navigation_allowed(uri)) << uri;
    }
}

}  // namespace
