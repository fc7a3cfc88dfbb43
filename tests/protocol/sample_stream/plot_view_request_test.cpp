/*
 * Checks reading and writing of plot viewport requests, time extents and event overlay bounds.
 * Each text is read into its type and either inspected and written back or reduced to its error
 * message. Together the cases show which members may be missing, how array input is matched by
 * position, and that ranges are read without checking that the start lies before the end.
 */
#include "protocol/sample_stream/plot_view_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class T> std::string message_of(const std::string& text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string() : r.error().message;
}

const std::string kScale = R"({"autoscale":true})";

// `extra` goes in just before the closing brace, so it must be empty or start with a comma. The
// session id and pixel ratio are left out, which lets tests add them without a duplicate.
std::string viewport(const std::string& extra) {
    return R"({"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,"plot_pixel_width":800,)"
           R"("plot_pixel_height":200,"display_scale":)" +
           kScale + R"(,"quality":"live")" + extra + "}";
}

TEST(Viewport, ReadsAndWritesAllNineKeys) {
    auto v = codec::read_json_text<ProtocolPlorimethViewViewport>(viewport(R"(,"zoom":3)"));
    ASSERT_TRUE(v) << v.error().to_string();
    EXPECT_FALSE(v->session_id);
    EXPECT_FALSE(v->device_pixel_ratio);
    // Unset members are written as null, including the two y bounds, so all keys are present. The
    // undeclared `zoom` is dropped.
    EXPECT_EQ(codec::write_json_text(*v),
              R"({"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,)"
              R"("plot_pixel_width":800,"plot_pixel_height":200,"device_pixel_ratio":null,)"
              R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})");
    // Positions follow the written key order. The start 5 lies after the end 1, the plot size is
    // zero and the y bounds are reversed, yet all of it is read as given.
    auto arr = codec::read_json_text<ProtocolPlorimethViewViewport>(
        R"([null,["a"],5,1,0,0,null,[false,5,1],{"detailed":null}])");
    ASSERT_TRUE(arr) << arr.error().to_string();
    EXPECT_EQ(arr->quality, ProtocolPlorimethViewQualityPreference::detailed);
    EXPECT_EQ(arr->display_scale.y_min, 5.0);
}

TEST(Viewport, Refusals) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Some rows leave out required members and still expect the complaint about a bad value, since
    // that is met before missing members are looked for. 4294967296 is 2^32, one more than u32 can
    // hold. The array of eight ends at the display scale, so `quality` is missing.
    const Case cases[] = {
        {"blank session", viewport(R"(,"session_id":"  ")"), "identifier: must not be empty"},
        {"blank selected id",
         R"({"selected_channel_ids":[" "],"visible_start_us":0,"visible_end_us":10,)"
         R"("plot_pixel_width":8,"plot_pixel_height":2,"display_scale":{"autoscale":true},"quality":"live"})",
         "identifier: must not be empty"},
        {"missing selection", R"({"visible_start_us":0})", "missing field `selected_channel_ids`"},
        {"width beyond u32",
         R"({"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,)"
         R"("plot_pixel_width":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {"ratio as integer", viewport(R"(,"device_pixel_ratio":2)"), ""},
        {"capital quality", R"({"selected_channel_ids":[],"quality":"Live"})",
         "unknown variant `Live`, expected `live` or `detailed`"},
        {"array of eight", R"([null,[],0,1,2,3,null,{"autoscale":true}])",
         "invalid length 8, expected struct ProtocolPlorimethViewViewport with 9 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of<ProtocolPlorimethViewViewport>(c.text), c.error) << c.name;
}

TEST(TimeExtentAndBounds, ReadRules) {
    // An extent with equal start and end is read without complaint, although the end is exclusive.
    EXPECT_EQ(message_of<ProtocolPlorimethTimeExtent>(R"({"start_us":5,"end_us_exclusive":5})"), "");
    EXPECT_EQ(message_of<ProtocolPlorimethTimeExtent>(R"({"start_us":5})"), "missing field `end_us_exclusive`");
    // The text reader takes two elements and then finds more content, while the tree reader below
    // knows the array's length and names it.
    EXPECT_EQ(message_of<ProtocolPlorimethTimeExtent>("[1,2,3]"), "trailing characters");
    auto tree = codec::parse_json("[1,2,3]");
    ASSERT_TRUE(tree);
    auto from_tree = codec::read_json_value<ProtocolPlorimethTimeExtent>(*tree);
    ASSERT_FALSE(from_tree);
    EXPECT_EQ(from_tree.error().message, "invalid length 3, expected fewer elements in array");
    // No member is required here, so an empty object, an empty array and a single null all give
    // the default bounds.
    for (const char* empty : {"{}", "[]", "[null]"}) {
        auto b = codec::read_json_text<ProtocolPlorimethEventOverlayBounds>(empty);
        ASSERT_TRUE(b) << empty;
        EXPECT_EQ(*b, ProtocolPlorimethEventOverlayBounds{}) << empty;
    }
}

}  // namespace
