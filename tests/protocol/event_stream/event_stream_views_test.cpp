#include "protocol/event_stream/event_stream_views.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::run_cases;

namespace {

TEST(SceneViews, RejectUndeclaredAndCheckIdentifier) {
    run_cases<ProtocolSceneBase>({
        {"texts kept", R"({"base_id":"","data_base64":"not base64!"})", "ok"},
        {"third key", R"({"base_id":"b","data_base64":"","x":1})",
         "unknown field `x`, expected `base_id` or `data_base64`"},
        {"short array", R"(["b"])", "invalid length 1, expected struct ProtocolSceneBase with 2 elements"},
    });
    run_cases<ProtocolSceneView>({
        {"empty bases",
         R"({"view_id":"v","display_name":"","kind":"timed_scene","scene_width":0,"scene_height":1,"frame_event_kind_id":"","bases":[]})",
         "ok"},
        {"blank id",
         R"({"view_id":"   ","display_name":"","kind":"timed_scene","scene_width":0,"scene_height":1,"frame_event_kind_id":"","bases":[]})",
         "identifier: must not be empty"},
        {"bases missing",
         R"({"view_id":"v","display_name":"","kind":"timed_scene","scene_width":0,"scene_height":1,"frame_event_kind_id":""})",
         "missing field `bases`"},
        {"bases null", R"({"bases":null})", "invalid type: null, expected a sequence"},
        {"raster kind", R"({"kind":"timed_raster"})", "unknown variant `timed_raster`, expected `timed_scene`"},
        {"width negative", R"({"scene_width":-1})", "invalid value: integer `-1`, expected u32"},
        {"width fraction", R"({"scene_width":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {"width 2^32", R"({"scene_width":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {"undeclared", R"({"zoom":1})",
         "unknown field `zoom`, expected one of `view_id`, `display_name`, `kind`, `scene_width`, "
         "`scene_height`, `frame_event_kind_id`, `bases`"},
    });
}

TEST(SceneViews, IdentifierErrorStandsWhereTheTextEnded) {
    // Reported in reading order: before a later member's own fault.
    EXPECT_EQ(test_support::text_outcome<ProtocolSceneView>(R"({"view_id":"  ","scene_width":-1})"),
              "identifier: must not be empty at line 1 column 15");
}

TEST(RasterViews, DescriptionDefaultsOnlyAtItsSlot) {
    const char* what = ", expected struct ProtocolEventStreamView with 9 elements";
    run_cases<ProtocolEventStreamView>({
        {"nine with null", R"(["v","V","timed_raster","vp8",2,2,null,"k","d"])", "ok"},
        {"six", R"(["v","V","timed_raster","vp8",2,2])", (std::string("invalid length 7") + what).c_str()},
        {"ten", R"(["v","V","timed_raster","vp8",2,2,null,"k","d",1])", "trailing characters"},
        {"scene kind", R"({"kind":"timed_scene"})", "unknown variant `timed_scene`, expected `timed_raster`"},
        {"reordered object",
         R"({"delta_event_kind_id":"d","key_event_kind_id":"k","coded_height":2,"coded_width":2,"codec":"vp8","kind":{"timed_raster":null},"display_name":"V","view_id":"v"})",
         "ok"},
    });
    auto v = test_support::read_ok<ProtocolEventStreamView>(
        R"({"view_id":"v","display_name":"V","kind":"timed_raster","codec":"vp8","coded_width":2,"coded_height":2,"description_base64":null,"key_event_kind_id":"k","delta_event_kind_id":"d"})");
    EXPECT_FALSE(v.description_base64);
    EXPECT_EQ(codec::write_json_text(v),
              R"({"view_id":"v","display_name":"V","kind":"timed_raster","codec":"vp8","coded_width":2,)"
              R"("coded_height":2,"key_event_kind_id":"k","delta_event_kind_id":"d"})");
    v.description_base64 = "AAEC";
    test_support::expect_round_trip(v);
}

}  // namespace
