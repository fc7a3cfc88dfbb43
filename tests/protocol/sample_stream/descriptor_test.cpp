#include "protocol/sample_stream/descriptor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

const std::string kChannel =
    R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})";

std::string descriptor_text(const std::string& rate_members) {
    return R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)" + rate_members +
           R"("frame_size_bytes":4,"channels":[)" + kChannel + "]}";
}

std::string message_of(const codec::Result<ProtocolSampleStreamDescriptor>& r) {
    return r ? std::string() : r.error().message;
}

TEST(SampleStreamDescriptor, LegacyRateRule) {
    struct Case {
        const char* name;
        std::string rate_members;
        std::string error;
        ProtocolSampleStreamRateRational rate;
    };
    const Case cases[] = {
        {"timebase wins over dt_us", R"("timebase":{"samples_per_second":{"numerator":50,"denominator":1}},"dt_us":0,)",
         "", {50, 1}},
        {"null timebase uses dt_us", R"("timebase":null,"dt_us":3,)", "", {1000000, 3}},
        // 1000000/1000 would never pass validation unreduced.
        {"dt_us reduced to lowest terms", R"("dt_us":1000,)", "", {1000, 1}},
        {"dt_us sharing a factor", R"("dt_us":300,)", "", {10000, 3}},
        {"zero dt_us", R"("dt_us":0,)", "legacy sample-stream dt_us must be greater than zero", {}},
        {"neither key", "", "missing field `timebase`", {}},
        {"other case is undeclared", R"("Timebase":{"samples_per_second":{"numerator":1,"denominator":1}},)",
         "missing field `timebase`", {}},
    };
    for (const auto& c : cases) {
        auto r = read_wire_descriptor_document(descriptor_text(c.rate_members));
        EXPECT_EQ(message_of(r), c.error) << c.name;
        if (r && c.error.empty()) {
            EXPECT_EQ(r->timebase.samples_per_second, c.rate) << c.name;
        }
    }
}

TEST(SampleStreamDescriptor, WritesCurrentFormInBothKeyOrders) {
    auto r = read_wire_descriptor_document(descriptor_text(R"("dt_us":3,)"));
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_TRUE(r->views.empty());
    EXPECT_FALSE(r->expected_duration_ms);
    std::string text;
    write_protocol_sample_stream_descriptor(*r, text);
    EXPECT_EQ(text, R"({"format_id":"sample-stream","format_version":2,"series_id":null,"series_start_time":"t0",)"
                    R"("timebase":{"samples_per_second":{"numerator":1000000,"denominator":3}},)"
                    R"("expected_duration_ms":null,"frame_size_bytes":4,"channels":[)" + kChannel + "]}");
    const std::string sorted = codec::to_json_text(serialize_protocol_sample_stream_descriptor_to_value(*r));
    EXPECT_EQ(sorted.rfind(R"({"channels":)", 0), 0u) << sorted;
    EXPECT_NE(sorted.find(R"("expected_duration_ms":null,"format_id")"), std::string::npos) << sorted;
    auto again = read_wire_descriptor_document(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *r);
}

TEST(SampleStreamDescriptor, DocumentAndFieldRefusals) {
    const std::string base = descriptor_text(R"("dt_us":3,)");
    struct Case { const char* name; std::string text; std::string error; };
    const Case cases[] = {
        {"views null", R"({"views":null,)" + base.substr(1), "invalid type: null, expected a sequence"},
        {"blank start time",
         R"({"format_id":"x","format_version":1,"series_start_time":"  ","dt_us":1,"frame_size_bytes":4,"channels":[]})",
         "timestamp: must not be empty"},
        {"empty series id accepted", R"({"series_id":"",)" + base.substr(1), ""},
        {"version above u16", R"({"format_id":"x","format_version":65536,"series_start_time":"t","dt_us":1,"frame_size_bytes":4,"channels":[]})",
         "invalid value: integer `65536`, expected u16"},
        {"version 65535", R"({"format_id":"x","format_version":65535,"series_start_time":"t","dt_us":1,"frame_size_bytes":4,"channels":[]})", ""},
        {"array form", R"([[],"sample-stream",2,null,"t",[[1,1]],null,null,8,[]])", ""},
        {"array form one short", R"([[],"sample-stream",2,null,"t",[[1,1]],null,null,8])",
         "invalid length 9, expected struct WireDescriptor with 10 elements"},
        {"empty array", "[]", "invalid length 1, expected struct WireDescriptor with 10 elements"},
        {"second value after it", base + " {}", "trailing characters"},
        {"blank lines after it", base + "\n\n  \n", ""},
        {"undeclared key skipped", R"({"zoom":[1,{"a":null}],)" + base.substr(1), ""},
        {"undeclared key inside a view is refused",
         R"({"views":[{"view_id":"v","kind":"k","zoom":1}],)" + base.substr(1),
         "unknown field `zoom`, expected one of `view_id`, `kind`, `pose`, `reference_pose`, `position`, "
         "`joints`, `variants`, `readout_channel_ids`, `model`"},
    };
    for (const auto& c : cases) {
        auto r = read_wire_descriptor_document(c.text);
        EXPECT_EQ(message_of(r), c.error) << c.name;
    }
}

TEST(SampleStreamDescriptor, NestingBudgetOf128) {
    // 127 nested levels pass, the 128th fails; the descriptor itself is level 1.
    auto nested = [](int depth) {
        std::string open(static_cast<std::size_t>(depth - 1), '[');
        std::string close(static_cast<std::size_t>(depth - 1), ']');
        return R"({"skipped":)" + open + close + "," + descriptor_text(R"("dt_us":3,)").substr(1);
    };
    EXPECT_TRUE(read_wire_descriptor_document(nested(127)));
    EXPECT_EQ(message_of(read_wire_descriptor_document(nested(128))), "recursion limit exceeded");
}

TEST(SampleStreamDescriptor, StreamReaderReadsWholeDocument) {
    std::istringstream in(descriptor_text(R"("dt_us":3,)") + "\n");
    EXPECT_TRUE(read_protocol_sample_stream_descriptor_from_stream(in));
    std::istringstream bad(descriptor_text(R"("dt_us":3,)") + "x");
    EXPECT_EQ(message_of(read_protocol_sample_stream_descriptor_from_stream(bad)), "trailing characters");
}

}  // namespace
