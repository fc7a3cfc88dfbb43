// "descriptor.json" of a sample-stream artifact and "behavior-timeline.json"
// of an event-stream artifact, read as whole stored documents.
#include "protocol/stored/stored_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The smallest channel the reader accepts: the id, name, unit, sample type and scale have no
// defaults.
const std::string kChannel = R"({"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})";

// The descriptor with `members` placed first: a later key of the same name
// is then a repeat, so cases only add keys the base does not hold.
std::string descriptor(const std::string& members, const std::string& channels = "[" + kChannel + "]") {
    // The members text must be empty or end with a comma, since the fixed keys follow it directly.
    // The channels text is inserted as it stands, so a case can pass null or a broken list.
    return "{" + members +
           R"("format_id":"f","format_version":1,"series_start_time":"t0","dt_us":1000,)"
           R"("frame_size_bytes":2,"channels":)" +
           channels + "}";
}

// Keeps the message without its position, so editing a case's text does not change what is
// expected.
std::string message_of(const codec::Result<ProtocolSampleStreamDescriptor>& r) { return r ? "ok" : r.error().message; }

// How undeclared keys are treated depends on the level: the descriptor and its channels skip them,
// while zones and views refuse them and list the keys they know. Moving a type from one group to
// the other changes which stored documents can be read.
TEST(SampleDescriptorDocument, KeysListsAndArrayForm) {
    // Leaves the view object and the list open; a case that uses it adds the remaining members and
    // then closes both, with a comma for the keys that follow.
    const std::string view_head = R"("views":[{"view_id":"v","kind":"k",)";
    struct Case {
        const char* name;
        // Owned text, because many cases are put together at run time; a pointer into such a
        // temporary would not outlive the initialiser.
        std::string text;
        const char* expected;
    };
    // The largest format version is 65535, the unsigned 16-bit maximum. "Channels" with a capital
    // is skipped as undeclared, and the real list is still found after it. In array form the views
    // come first and have a default, so an empty array fails at index 1, the format id; nine
    // elements lack the channels at index 9. One full array gives dt_us without a timebase and the
    // other the reverse, and both pass. View cases fail on the bad key or id before the absent
    // pose and model are noticed.
    const Case cases[] = {
        {"without views", descriptor(""), "ok"},
        {"views null", descriptor(R"("views":null,)"), "invalid type: null, expected a sequence"},
        {"undeclared key with any value", descriptor(R"("comment":{"by":["an old writer"]},)"), "ok"},
        {"key in another case is undeclared", descriptor(R"("Channels":7,)"), "ok"},
        {"series id as object", descriptor(R"("series_id":{},)"), "invalid type: map, expected a string"},
        {"format version 65535",
         R"({"format_id":"f","format_version":65535,"series_start_time":"t","dt_us":1,"frame_size_bytes":2,"channels":[]})",
         "ok"},
        {"format version -1",
         R"({"format_id":"f","format_version":-1,"series_start_time":"t","dt_us":1,"frame_size_bytes":2,"channels":[]})",
         "invalid value: integer `-1`, expected u16"},
        {"empty start time",
         R"({"format_id":"f","format_version":1,"series_start_time":"","dt_us":1,"frame_size_bytes":2,"channels":[]})",
         "timestamp: must not be empty"},
        {"missing start time", R"({"format_id":"f","format_version":1,"dt_us":1,"frame_size_bytes":2,"channels":[]})",
         "missing field `series_start_time`"},
        {"frame size as text", R"({"format_id":"f","format_version":1,"series_start_time":"t","frame_size_bytes":"2"})",
         "invalid type: string \"2\", expected u64"},
        {"neither frame size nor channels", R"({"format_id":"f","format_version":1,"series_start_time":"t","dt_us":1})",
         "missing field `frame_size_bytes`"},
        {"without channels",
         R"({"format_id":"f","format_version":1,"series_start_time":"t","dt_us":1,"frame_size_bytes":2})",
         "missing field `channels`"},
        {"a string", R"("descriptor")", "invalid type: string \"descriptor\", expected struct WireDescriptor"},
        {"array form of ten", R"([[],"f",1,null,"t",null,20,null,2,[]])", "ok"},
        {"array form with timebase and null dt_us", R"([[],"f",1,"s","t",[[1,1]],null,5,2,[]])", "ok"},
        {"array form of eleven", R"([[],"f",1,null,"t",null,20,null,2,[],0])", "trailing characters"},
        {"array form of nine", R"([[],"f",1,null,"t",null,20,null,2])",
         "invalid length 9, expected struct WireDescriptor with 10 elements"},
        {"empty array", "[]", "invalid length 1, expected struct WireDescriptor with 10 elements"},
        {"trailing comma in channels", descriptor("", "[" + kChannel + ",]"), "trailing comma"},
        {"channels null", descriptor("", "null"), "invalid type: null, expected a sequence"},
        {"undeclared key in a channel is skipped",
         descriptor("", R"([{"id":"a","name":"A","unit":"V","gain":[1,2],"sample_type":"i16","scale":[1,1]}])"), "ok"},
        {"undeclared key in a zone fails",
         descriptor(
             "",
             R"([{"id":"a","name":"A","unit":"V","zones":[{"class":"normal","width":1}],"sample_type":"i16","scale":[1,1]}])"),
         "unknown field `width`, expected one of `class`, `min`, `max`"},
        {"channel kind as one-key object",
         descriptor(
             "", R"([{"id":"a","name":"A","unit":"V","kind":{"continuous":null},"sample_type":"i16","scale":[1,1]}])"),
         "ok"},
        {"channel kind capitalised",
         descriptor("", R"([{"id":"a","name":"A","unit":"V","kind":"Continuous","sample_type":"i16","scale":[1,1]}])"),
         "unknown variant `Continuous`, expected `continuous` or `state`"},
        {"sample type unknown",
         descriptor("", R"([{"id":"a","name":"A","unit":"V","sample_type":"f64","scale":[1,1]}])"),
         "unknown variant `f64`, expected one of `i16`, `u16`, `i32`, `f32`"},
        {"lane mapping inside a channel",
         descriptor(
             "",
             R"([{"id":"s","name":"S","unit":"","kind":"state","behavior_timeline":{"group_id":"g","group_name":"G",)"
             R"("group_order":0,"group_stacking":"lane_rows","lanes":[[null,1,"on","On",0,null,"#0f0",[["k","l","v"]]]]},)"
             R"("sample_type":"u16","scale":[1,1]}])"),
         "ok"},
        {"undeclared key in a view fails", descriptor(view_head + R"("zoom":1}],)"),
         "unknown field `zoom`, expected one of `view_id`, `kind`, `pose`, `reference_pose`, `position`, "
         "`joints`, `variants`, `readout_channel_ids`, `model`"},
        {"empty readout channel id", descriptor(view_head + R"("readout_channel_ids":[""]}],)"),
         "identifier: must not be empty"},
    };
    // The case name is printed on failure, as several texts differ by a single key.
    for (const auto& c : cases)
        EXPECT_EQ(message_of(stored::read_wire_descriptor_document(c.text)), c.expected) << c.name;

    auto legacy = stored::read_wire_descriptor_document(descriptor(""));
    ASSERT_TRUE(legacy);
    EXPECT_TRUE(legacy->views.empty());
    // Without a timebase the rate is derived from dt_us, the step in microseconds: 1000000 / 1000
    // gives 1000 samples per second, held as 1000 over 1.
    EXPECT_EQ(legacy->timebase.samples_per_second, (ProtocolSampleStreamRateRational{1000, 1}));
}

TEST(BehaviorTimelineDocument, WholeFileOfEventMappings) {
    // The source is a one-key object whose key selects the kind of source, and its extractor is in
    // array form: offset 0, width 1, unsigned, little endian. Lanes, unmapped key policy and
    // running context are left out on purpose, for the defaults checked at the end.
    const std::string mapping =
        R"({"group_id":"g","group_name":"G","group_order":0,"group_stacking":"lane_rows",)"
        R"("source":{"event_transition":{"event_kind_id":"state","key":[0,1,false,"little"],"inactive_key":0}}})";
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // The file is a bare list, so a single mapping without brackets is refused. One bad entry
    // refuses the whole file, even after a good one, and no partial list is returned. When group
    // id and source are both absent, the group id is named, being declared first.
    const Case cases[] = {
        {"empty list", " [ ]\n", "ok"},
        {"one mapping", "[" + mapping + "]", "ok"},
        {"an object instead of a list", mapping, "invalid type: map, expected a sequence"},
        {"one bad mapping fails the file", "[" + mapping + R"(,{"group_id":"","group_name":"G"}])",
         "identifier: must not be empty"},
        {"source missing", R"([{"group_id":"g","group_name":"G","group_order":0,"group_stacking":"lane_rows"}])",
         "missing field `source`"},
        {"group id and source missing", R"([{"group_name":"G","group_order":0,"group_stacking":"lane_rows"}])",
         "missing field `group_id`"},
        {"stacking null", R"([{"group_id":"g","group_name":"G","group_order":0,"group_stacking":null}])",
         "expected value"},
        {"second value", "[] []", "trailing characters"},
        {"empty file", "", "EOF while parsing a value"},
    };
    for (const auto& c : cases) {
        auto r = stored::read_behavior_timeline_document(c.text);
        EXPECT_EQ(r ? std::string("ok") : r.error().message, c.expected) << c.name;
        // The error must carry a position for missing fields and bad values too, not just for
        // syntax errors.
        if (!r) {
            EXPECT_TRUE(r.error().has_position) << c.name;
        }
    }
    auto one = stored::read_behavior_timeline_document("[" + mapping + "]");
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    // An absent policy means that unmapped keys are dropped; changing this default would alter how
    // stored files without the key are understood.
    EXPECT_EQ((*one)[0].unmapped_key_policy, ProtocolBehaviorTimelineUnmappedKeyPolicy::drop);
    EXPECT_TRUE((*one)[0].lanes.empty());
    // An absent running context stays absent and is not filled with a default object.
    EXPECT_FALSE((*one)[0].running_context);
}

}  // namespace
