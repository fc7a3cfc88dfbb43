/*
 * Checks the rules for raster views at three levels: which descriptors are accepted, how many old
 * packets may be dropped to fit a byte limit, and how bytes become base64 text. The descriptor and
 * trimming tests both start from the same two-view stream, in which each view owns one key kind
 * and one delta kind. Each descriptor case damages a fresh copy in one place, so the expected
 * message belongs to that one change.
 */
#include "observation-core/event_stream/raster_views.h"

#include <gtest/gtest.h>

#include "observation-core/common/encoding.h"
#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;

namespace {

using Role = ProtocolEventStreamEventKindRole;
using Policy = ProtocolEventStreamSourcePolicy;

// The defaults satisfy the raster checks: variable payload, structural role and three presence
// bits. The table below shows that two bits are refused.
EventKindDescriptor packet_kind(std::string id, std::uint8_t bits = 3, Role role = Role::structural,
                                std::uint64_t max = 1024) {
    return kind(std::move(id), std::nullopt, variable(max), bits, Policy::none, role);
}

EventStreamDescriptor two_views() {
    // List order fixes the kind indices used by the trimming test: a.key is 0, a.delta 1, b.key 2
    // and b.delta 3.
    auto d = descriptor({packet_kind("a.key"), packet_kind("a.delta"), packet_kind("b.key"), packet_kind("b.delta")});
    d.views = {{"A", "Front", {}, "vp8", 64, 48, {}, "a.key", "a.delta"},
               {"B", "Back", {}, "vp8", 64, 48, {}, "b.key", "b.delta"}};
    return d;
}

TEST(RasterViewsTest, DescriptorChecks) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; their auto
        // parameter is deduced from this signature.
        void (*edit)(EventStreamDescriptor&);
        std::string expected;  // empty: accepted
    } cases[] = {
        {"two views", [](auto&) {}, ""},
        {"milliseconds", [](auto& d) { d.timebase.timestamp_unit = "ms"; },
         "timed_raster timestamps must use microseconds"},
        {"shared delta kind", [](auto& d) { d.views[1].delta_event_kind_id = "a.delta"; },
         "timed_raster kinds require distinct variable payloads and producer sequence presence"},
        {"presence of 2 bits", [](auto& d) { d.event_kinds[1].presence_bitset_bits = 2; },
         "timed_raster kinds require distinct variable payloads and producer sequence presence"},
        {"marker key kind", [](auto& d) { d.event_kinds[0].event_kind_role = Role::marker; },
         "timed_raster kinds require distinct variable payloads and producer sequence presence"},
        {"key equals delta", [](auto& d) { d.views[0].delta_event_kind_id = "a.key"; },
         "timed_raster kinds require distinct variable payloads and producer sequence presence"},
        {"unknown kind", [](auto& d) { d.views[0].key_event_kind_id = "zz"; },
         "timed_raster references an unknown event kind"},
        {"blank codec", [](auto& d) { d.views[0].codec = " "; },
         "timed_raster view requires unique identity, name and decoder configuration"},
        {"unclaimed kind", [](auto& d) { d.event_kinds.push_back(packet_kind("extra")); },
         "a timed_raster stream must map every event kind to a raster view"},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case so that one edit cannot leak into the next.
        auto d = two_views();
        c.edit(d);
        auto r = validate_event_stream_descriptor(d);
        if (c.expected.empty())
            EXPECT_TRUE(r) << c.name;
        else
            EXPECT_EQ(debug_text(r.error()), "InvalidViewProjection { reason: \"" + c.expected + "\" }") << c.name;
    }
    auto plain = descriptor({kind("x")});
    plain.timebase.timestamp_unit = "ms";
    EXPECT_TRUE(validate_event_stream_descriptor(plain));  // no views: the unit is free
}

// Leaves everything but the kind at its default, so the trimming outcomes below come from kinds
// and sizes alone.
EventRecord packet_of(std::uint64_t kind_index) {
    EventRecord e;
    e.event_kind_index = kind_index;
    return e;
}

// Trimming may not leave a delta without the key of its own view, and the arriving packet counts
// towards the limit. A numeric result says how many of the oldest records to drop.
TEST(RasterViewsTest, DependencyGroupTrim) {
    const auto d = validated(two_views());
    constexpr std::uint64_t key_a = 0, delta_a = 1, key_b = 2, delta_b = 3;
    struct Case {
        const char* name;
        std::vector<std::uint64_t> retained;  // kinds, 10 bytes each
        std::uint64_t arriving;
        std::uint64_t limit;
        std::string expected;  // a count, or the failure
    } cases[] = {
        {"key gone, no later key",
         {key_a, delta_a, delta_a},
         delta_a,
         30,
         "RecordingLimitBelowDependencyGroup { effective_limit_bytes: 30 }"},
        {"start at the second key", {key_a, delta_a, key_a, delta_a}, delta_a, 30, "2"},
        {"other view's delta loses its key",
         {key_a, key_b, delta_b},
         delta_a,
         30,
         "RecordingLimitBelowDependencyGroup { effective_limit_bytes: 30 }"},
        {"exactly the limit", {key_a, delta_a}, delta_a, 30, "0"},
    };
    // In "start at the second key", 40 retained bytes plus 10 arriving exceed 30; dropping the
    // first two leaves 20 + 10 = 30, hence "2". In the other view's case, starting at key_b would
    // also fit, but the arriving delta_a would have lost key_a, so trimming fails.
    for (const auto& c : cases) {
        std::vector<EventRecord> retained;
        for (auto k : c.retained) retained.push_back(packet_of(k));
        // Sizes run parallel to the records, one entry each.
        std::vector<std::uint64_t> sizes(retained.size(), 10);
        auto r = trim_dependency_groups(d, retained, sizes, packet_of(c.arriving), 10, c.limit);
        EXPECT_EQ(r ? std::to_string(*r) : debug_text(r.error()), c.expected) << c.name;
    }
    // Three records against two sizes are refused although 40 bytes would fit well within the
    // limit of 100.
    std::vector<EventRecord> three(3, packet_of(key_a));
    std::vector<std::uint64_t> two(2, 10);
    EXPECT_EQ(debug_text(trim_dependency_groups(d, three, two, packet_of(key_a), 10, 100).error()),
              "InvalidViewProjection { reason: \"timed_raster chunk/record index is inconsistent\" }");
}

// The inputs cover each remainder modulo three, which decides the padding. For 0x41 the bits split
// into 010000 and 01 filled up to 010000, both 16, giving "QQ" and two padding signs.
TEST(RasterViewsTest, Base64) {
    struct Case {
        Bytes bytes;
        std::string text;
    } cases[] = {{{}, ""},
                 {{0x41}, "QQ=="},
                 {{0x41, 0x42}, "QUI="},
                 {{0x41, 0x42, 0x43}, "QUJD"},
                 {{0xFF, 0xFE, 0xFD, 0xFC}, "//79/A=="}};
    for (const auto& c : cases) EXPECT_EQ(encode_base64(c.bytes), c.text);
}

}  // namespace
