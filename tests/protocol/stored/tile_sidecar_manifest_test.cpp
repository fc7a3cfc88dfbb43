#include "protocol/stored/tile_sidecar_manifest.h"

#include <gtest/gtest.h>

#include "tests/support/codec_cases.h"

using test_support::run_cases;

namespace {

const std::string kLevel =
    R"({"level_id":"level-0","time_origin_us":0,"resolution_bucket_us":100,"tile_bucket_count":128,)"
    R"("first_bucket_index":0,"last_bucket_index_exclusive":3,"first_tile_index":0,"last_tile_index_exclusive":1,)"
    R"("tiles":[{"tile_index":0,"body_file":"levels/level-0/tiles.pltile","byte_offset":0,"byte_len":40,"codec":"none"}]})";

std::string manifest_with(const std::string& members) {
    return R"({"format_id":"runtime.plorimeth_tiles","format_version":2,)"
           R"("body_format_id":"runtime.plorimeth_tiles_packed_body","body_format_version":1,)"
           R"("sample_artifact_id":"s","sample_artifact_uri":"artifact://s","sample_artifact_content_revision":"c",)"
           R"("descriptor_revision":"d","tile_pyramid_revision":"p","channels":[{"id":"a","name":"A","unit":""}])" +
           members + "}";
}

TEST(TileSidecarManifest, ReadsTheWholeDocumentWithDefaults) {
    auto m = stored::read_runtime_plorimeth_tile_sidecar_manifest(
        manifest_with(R"(,"levels":[)" + kLevel + R"(],"comment":{"by":["writer"]})"));
    ASSERT_TRUE(m.has_value()) << m.error().to_string();
    EXPECT_FALSE(m->sample_time_extent.has_value());
    ASSERT_EQ(m->channels.size(), 1u);
    EXPECT_EQ(m->channels[0].kind, ProtocolSampleStreamChannelKind::continuous);
    EXPECT_FALSE(m->channels[0].display_range.has_value());
    EXPECT_TRUE(m->channels[0].zones.empty());
    EXPECT_EQ(m->levels.at(0).tiles.at(0).byte_len, 40u);
    test_support::expect_round_trip(*m);
    EXPECT_FALSE(stored::read_runtime_plorimeth_tile_sidecar_manifest(manifest_with(R"(,"levels":[]} x)")).has_value());
}

TEST(TileSidecarManifest, RefusalsTable) {
    const std::string levels = R"(,"levels":[)" + kLevel + "]";
    auto with_version = [&](const char* v) {
        std::string text = manifest_with(levels);
        text.replace(text.find("\"format_version\":2"), 18, std::string("\"format_version\":") + v);
        return text;
    };
    const std::string v20 = with_version("2.0"), vneg = with_version("-1"), vbig = with_version("70000"),
                      vmax = with_version("65535");
    const std::string no_levels = manifest_with("");
    const std::string twice = manifest_with(levels + levels);
    const std::string extent_null = manifest_with(levels + R"(,"sample_time_extent":null)");
    run_cases<RuntimePlorimethTileSidecarManifest>({
        {"extent null", extent_null.c_str(), "ok"},
        {"version 65535", vmax.c_str(), "ok"},
        {"version 2.0", v20.c_str(), "invalid type: floating point `2.0`, expected u16"},
        {"version -1", vneg.c_str(), "invalid value: integer `-1`, expected u16"},
        {"version 70000", vbig.c_str(), "invalid value: integer `70000`, expected u16"},
        {"no levels", no_levels.c_str(), "missing field `levels`"},
        {"levels twice", twice.c_str(), "duplicate field `levels`"},
    });
    run_cases<RuntimePlorimethTileSidecarLevel>({
        {"tile bucket count 2^32 - 1", R"(["l",0,1,4294967295,0,0,0,0,[]])", "ok"},
        {"tile bucket count 2^32", R"(["l",0,1,4294967296,0,0,0,0,[]])",
         "invalid value: integer `4294967296`, expected u32"},
        {"blank level id", R"(["  ",0,1,1,0,0,0,0,[]])", "identifier: must not be empty"},
        {"no tiles", R"(["l",0,1,1,0,0,0,0])",
         "invalid length 8, expected struct RuntimePlorimethTileSidecarLevel with 9 elements"},
    });
    run_cases<RuntimePlorimethTileSidecarChannel>({
        {"three members", R"(["a","A",""])", "ok"},
        {"blank id", R"({"id":"","name":"A","unit":""})", "identifier: must not be empty"},
        {"zones null", R"({"id":"a","name":"A","unit":"","zones":null})", "invalid type: null, expected a sequence"},
    });
    run_cases<RuntimePlorimethTileSidecarTileRef>({
        {"empty codec", R"({"tile_index":0,"body_file":"b","byte_offset":0,"byte_len":1,"codec":""})", "ok"},
        {"no codec", R"({"tile_index":0,"body_file":"b","byte_offset":0,"byte_len":1})", "missing field `codec`"},
    });
}

}  // namespace
