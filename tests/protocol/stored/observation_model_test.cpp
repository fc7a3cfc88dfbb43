/*
 * Feeds small JSON texts to the readers for observation models, pose and position mappings,
 * variants, sample-stream views and tile sidecar records, and compares the outcome with an exact
 * message or "ok". Most checks are tables of name, text and expected message, run through the
 * shared case helper. The quaternion test instead wraps its input in a full model through a local
 * builder, so that one member alone varies. Model and view are also written back, which fixes the
 * member order, the number format and which absent members are left out.
 */
#include "protocol/sample_stream/observation_model.h"

#include <gtest/gtest.h>

#include "protocol/stored/tile_sidecar_manifest.h"
#include "tests/support/codec_cases.h"

using test_support::run_cases;

namespace {

// The reader's own wording, compared in full; the rows for wrong length or wrong element type
// expect other messages, as they fail before the unit check.
constexpr const char* kQuaternionError = "body_from_model must be a finite unit quaternion in xyzw order";

// The text goes in unquoted, so a case can pass an array, an object or null. The other members are
// acceptable to the reader, which leaves the quaternion as the sole possible cause of a refusal.
std::string model_with(const std::string& body) {
    return R"({"model_id":"m","display_name":"","format":"model/gltf-binary","path":"m.glb","byte_len":0,"sha256":"AB","body_from_model":)" +
           body + "}";
}

TEST(ObservationModel, BodyFromModelQuaternion) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // The check allows a small deviation from unit length. The squared lengths for 0.99995,
    // 1.00004 and 1.00005 are 0.9999000025, 1.0000800016 and 1.0001000025: the first two lie
    // within 0.0001 of 1 and pass, the third lies just outside. Four halves give 4 * 0.25 = 1. The
    // square of 1e200 overflows a double, so a finite component can still be refused. Null counts
    // as no quaternion.
    const Case cases[] = {
        {"[0,0,0,1]", "ok"},
        {"[0.5,0.5,0.5,0.5]", "ok"},
        {"[0,0,0,-1]", "ok"},
        {"[0,0,0,0.99995]", "ok"},
        {"[0,0,0,1.00004]", "ok"},
        {"[0,0,0,1.00005]", kQuaternionError},
        {"[0,0,0,0]", kQuaternionError},
        {"[1e200,0,0,0]", kQuaternionError},
        {"null", "ok"},
        {"[0,0,1]", "invalid length 3, expected an array of length 4"},
        {"[0,0,0,1,0]", "trailing characters"},
        {R"({"x":0})", "invalid type: map, expected an array of length 4"},
        {R"([0,0,0,"1"])", "invalid type: string \"1\", expected f64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test_support::message<ProtocolObservationModelDescriptor>(model_with(c.body)), c.expected) << c.body;
    auto m = test_support::read_ok<ProtocolObservationModelDescriptor>(model_with("[0,0,0,1]"));
    EXPECT_EQ(m.body_from_model, (std::array<double, 4>{0, 0, 0, 1}));
    // Integers in the input come back as 0.0 and 1.0, because the components are held as doubles.
    // The hash text keeps its case.
    EXPECT_EQ(
        codec::write_json_text(m),
        R"({"model_id":"m","display_name":"","format":"model/gltf-binary","path":"m.glb","byte_len":0,"sha256":"AB","body_from_model":[0.0,0.0,0.0,1.0]})");
    test_support::expect_round_trip(m);
}

TEST(ObservationModel, RefusalsTable) {
    // The quaternion is the seventh and only optional member, so six elements suffice and five
    // stop at index 5, the hash. Undeclared keys are refused here at the key itself, before absent
    // members are noticed. An id made of spaces counts as empty.
    run_cases<ProtocolObservationModelDescriptor>({
        {"six elements", R"(["m","","","",1,""])", "ok"},
        {"five elements", R"(["m","","","",1])",
         "invalid length 5, expected struct ProtocolObservationModelDescriptor with 7 elements"},
        {"undeclared label", R"({"label":"x"})",
         "unknown field `label`, expected one of `model_id`, `display_name`, `format`, `path`, "
         "`byte_len`, `sha256`, `body_from_model`"},
        {"blank id", R"(["  ","","","",1,""])", "identifier: must not be empty"},
        {"byte_len -1", R"({"byte_len":-1})", "invalid value: integer `-1`, expected u64"},
        {"byte_len 1.5", R"({"byte_len":1.5})", "invalid type: floating point `1.5`, expected u64"},
    });
    // Key matching is case-sensitive, so a capitalised key is an undeclared one. The channel ids
    // are a fixed array of four: three give a length error.
    run_cases<ProtocolRigidPoseMapping>({
        {"three ids", R"({"representation":"","channel_ids":["a","b","c"],"body_frame":""})",
         "invalid length 3, expected an array of length 4"},
        {"blank id", R"({"representation":"","channel_ids":["a","b","c"," "],"body_frame":""})",
         "identifier: must not be empty"},
        {"object ids", R"({"channel_ids":{}})", "invalid type: map, expected an array of length 4"},
        {"Kind in case", R"({"Representation":""})",
         "unknown field `Representation`, expected one of `representation`, `channel_ids`, `body_frame`"},
    });
    // Too many ids and too few elements fail differently: the surplus id is met where the closing
    // bracket is expected, while a short array gives a length error.
    run_cases<ProtocolSpatialPositionMapping>({
        {"four ids", R"({"channel_ids":["a","b","c","d"]})", "trailing characters"},
        {"short array", "[]", "invalid length 0, expected struct ProtocolSpatialPositionMapping with 1 element"},
    });
    // The default variant id need not occur among the options; the reader does not compare the
    // two.
    run_cases<ProtocolSpatialVariants>({
        {"no options", R"({"default_variant_id":"x","options":[]})", "ok"},
        {"blank option id", R"({"default_variant_id":"x","options":[["  ","",""]]})", "identifier: must not be empty"},
    });
}

TEST(SampleStreamView, DefaultsAndArrayForm) {
    const std::string pose =
        R"({"representation":"quaternion_xyzw_world_from_body","channel_ids":["w","x","y","z"],"body_frame":"x_forward_y_left_z_up"})";
    const std::string model = R"(["m","M","model/gltf-binary","m.glb",4,"00"])";
    // The model is given in array form inside a view in object form, as the two forms can be mixed
    // at different levels.
    auto v = test_support::read_ok<ProtocolSampleStreamView>(R"({"view_id":"v","kind":"rigid_pose","pose":)" + pose +
                                                             R"(,"model":)" + model + "}");
    EXPECT_FALSE(v.reference_pose);
    EXPECT_FALSE(v.joints);
    EXPECT_TRUE(v.readout_channel_ids.empty());
    // The writer turns the model into an object with keys, and leaves out the absent optional
    // members and the empty readout list.
    EXPECT_EQ(
        codec::write_json_text(v),
        R"({"view_id":"v","kind":"rigid_pose","pose":)" + pose +
            R"(,"model":{"model_id":"m","display_name":"M","format":"model/gltf-binary","path":"m.glb","byte_len":4,"sha256":"00"}})");
    v.joints.emplace();  // an empty joint list is kept apart from none
    EXPECT_NE(codec::write_json_text(v).find(R"("joints":[])"), std::string::npos);
    test_support::expect_round_trip(v);
    // After the pose come five positions with defaults, so an array of three elements gets as far
    // as the model at index 8. The message therefore says 8, not 3.
    const std::string what = ", expected struct ProtocolSampleStreamView with 9 elements";
    // The strings behind the c_str() pointers are temporaries that live until the end of this
    // call. Moving the table into a named variable would leave the pointers dangling. Null is
    // accepted for the optional joints but not for the readout list, which may only be absent or a
    // list.
    run_cases<ProtocolSampleStreamView>({
        {"three elements", (R"(["v","rigid_pose",)" + pose + "]").c_str(), ("invalid length 8" + what).c_str()},
        {"no model", (R"({"view_id":"v","kind":"","pose":)" + pose + "}").c_str(), "missing field `model`"},
        {"readout null", R"({"readout_channel_ids":null})", "invalid type: null, expected a sequence"},
        {"joints null",
         (R"({"joints":null,"view_id":"v","kind":"","pose":)" + pose + R"(,"model":)" + model + "}").c_str(), "ok"},
        {"blank readout",
         (R"({"readout_channel_ids":[""],"view_id":"v","kind":"","pose":)" + pose + R"(,"model":)" + model + "}")
             .c_str(),
         "identifier: must not be empty"},
        {"nested undeclared", R"({"pose":{"label":1}})",
         "unknown field `label`, expected one of `representation`, `channel_ids`, `body_frame`"},
    });
}

TEST(TileSidecar, LevelAndTileRef) {
    const char* level_what = ", expected struct RuntimePlorimethTileSidecarLevel with 9 elements";
    // 4294967295 is the largest unsigned 32-bit value, and one more is refused. The tile list at
    // index 8 has no default, so eight elements fail. Unlike the observation model, a level skips
    // undeclared keys.
    run_cases<RuntimePlorimethTileSidecarLevel>({
        {"max bucket count", R"(["l",0,1,4294967295,0,0,0,0,[]])", "ok"},
        {"bucket count 2^32", R"({"tile_bucket_count":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {"blank level id", R"(["   ",0,1,1,0,0,0,0,[]])", "identifier: must not be empty"},
        {"eight elements", R"(["l",0,1,1,0,0,0,0])", (std::string("invalid length 8") + level_what).c_str()},
        {"undeclared comment",
         R"({"comment":"x","level_id":"l","time_origin_us":0,"resolution_bucket_us":1,"tile_bucket_count":1,"first_bucket_index":0,"last_bucket_index_exclusive":0,"first_tile_index":0,"last_tile_index_exclusive":0,"tiles":[]})",
         "ok"},
    });
    // The codec may be empty but not absent.
    run_cases<RuntimePlorimethTileSidecarTileRef>({
        {"empty codec", R"({"tile_index":0,"body_file":"t.bin","byte_offset":0,"byte_len":1,"codec":""})", "ok"},
        {"no codec", R"({"tile_index":0,"body_file":"t.bin","byte_offset":0,"byte_len":1})", "missing field `codec`"},
    });
}

}  // namespace
