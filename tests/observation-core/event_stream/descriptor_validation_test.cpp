/*
 * Checks what descriptor validation refuses and what it fills in. The refusal test makes one edit
 * at a time to a small valid descriptor and compares the debug text of the error, which pins both
 * the error type and its fields. The other test follows accepted descriptors and looks at the
 * indexes and display labels that validation gives to kinds that came without them.
 */
#include "observation-core/event_stream/descriptor_validation.h"

#include <gtest/gtest.h>

#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;

namespace {

TEST(DescriptorValidationTest, Refusals) {
    struct Case {
        const char* name;
        EventStreamDescriptor descriptor;
        std::string expected;
    };
    // Each call builds a fresh descriptor with two kinds, two sources and one flag, so an edit in
    // one case cannot leak into another.
    auto with = [](auto edit) {
        auto d = descriptor({kind("a"), kind("b")}, 2, 1);
        edit(d);
        return d;
    };
    // Table sizes explain some values: with one flag declared, the only valid flag index is 0, so
    // 1 is refused with max_exclusive 1. Index 5 on both kinds is past a two-entry table as well,
    // but the duplicate is what gets reported.
    Case cases[] = {
        {"format id with a blank", with([](auto& d) { d.format_id = "event-stream "; }),
         "InvalidFormat { format_id: \"event-stream \", format_version: 1 }"},
        {"format id in capitals", with([](auto& d) { d.format_id = "EVENT-STREAM"; }),
         "InvalidFormat { format_id: \"EVENT-STREAM\", format_version: 1 }"},
        {"version 2", with([](auto& d) { d.format_version = 2; }),
         "InvalidFormat { format_id: \"event-stream\", format_version: 2 }"},
        {"no event kinds", with([](auto& d) { d.event_kinds.clear(); }), "EmptyEventKindCatalog"},
        {"two kinds both index 5", with([](auto& d) { d.event_kinds[0].index = d.event_kinds[1].index = 5; }),
         "DuplicateEventKindIndex { index: 5 }"},
        {"flag index out of range", with([](auto& d) { d.event_flags[0].index = 1; }),
         "DescriptorIndexOutOfRange { table: \"event_flags\", index: 1, max_exclusive: 1 }"},
        {"duplicate source index", with([](auto& d) { d.sources[0].index = d.sources[1].index = 0; }),
         "DuplicateSourceIndex { index: 0 }"},
        {"duplicate kind id", with([](auto& d) { d.event_kinds[1].id = "a"; }), "DuplicateEventKindId { id: \"a\" }"},
        {"duplicate source id", with([](auto& d) { d.sources[1].id = "src0"; }), "DuplicateSourceId { id: \"src0\" }"},
        {"presence width 65", with([](auto& d) { d.event_kinds[1].presence_bitset_bits = 65; }),
         "InvalidPresenceBitset { event_kind_index: 1, bits: 65 }"},
        {"raster stream in ms", with([](auto& d) {
             // The refusal needs both edits: a unit other than microseconds and a view whose
             // timestamps depend on it.
             d.timebase.timestamp_unit = "ms";
             d.views.push_back({"cam", "Camera", {}, "vp8", 64, 48, {}, "a", "b"});
         }),
         "InvalidViewProjection { reason: \"timed_raster timestamps must use microseconds\" }"},
    };
    for (auto& c : cases) {
        auto r = validate_event_stream_descriptor(c.descriptor);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(debug_text(r.error()), c.expected) << c.name;
    }
}

TEST(DescriptorValidationTest, IndexesAndLabels) {
    auto d =
        descriptor({kind("motor_speed"), kind("irq-entry.2", 0), kind("ADCValue"), kind("2fast", 2), kind("__")}, 2);
    d.event_kinds[2].display_label = "Given";
    d.sources[0].id = "Src";
    d.sources[1].id = "src";  // ids differing only in case are distinct
    auto v = validate_event_stream_descriptor(d);
    // GoogleTest evaluates the streamed text only when the check fails, so error() is not called
    // on a valid result.
    ASSERT_TRUE(v) << debug_text(v.error());
    std::vector<std::uint64_t> indexes;
    std::vector<std::optional<std::string>> labels;
    for (const auto& k : v->event_kinds) {
        indexes.push_back(k.index);
        labels.push_back(k.display_label);
    }
    // Explicit indexes 0 and 2 are taken first, then kinds without one get the lowest free numbers
    // in list order: 1, 3 and 4. The entries stay in descriptor order and are not sorted by index.
    EXPECT_EQ(indexes, (std::vector<std::uint64_t>{1, 0, 3, 2, 4}));
    // Underscore, hyphen and dot separate words, and a given label is kept as it is. An id of
    // separators alone, like "__", has no words and so gets no label.
    EXPECT_EQ(labels,
              (std::vector<std::optional<std::string>>{"Motor Speed", "Irq Entry 2", "Given", "2fast", std::nullopt}));
    EXPECT_EQ(v->format_id, "event-stream");

    auto three = validate_event_stream_descriptor(descriptor({kind("x"), kind("y", 0), kind("z")}));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->event_kinds[0].index, 1u);
    EXPECT_EQ(three->event_kinds[2].index, 2u);
    EXPECT_EQ(title_case_identifier("ADCValue"), "ADCValue");
    // The two non-ASCII bytes are dropped and leave no empty word or doubled space behind.
    EXPECT_EQ(title_case_identifier("caf\xC3\xA9_bar"), "Caf Bar");
}

}  // namespace
