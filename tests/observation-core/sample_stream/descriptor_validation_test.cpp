/*
 * Pins down the exact outcome of descriptor validation and conversion by comparing error texts.
 * Two builders, mapped and posed, start from a descriptor that passes, let an edit change it and
 * return it; the tables then run it through validation_text and expect either "ok" or one message.
 * Since only one error is reported, the cases with several faults also fix the order of the
 * checks. The remaining tests work on the protocol form: conversion from it, projection back to
 * it, and reading it from JSON text.
 */
#include "observation-core/sample_stream/descriptor.h"

#include <gtest/gtest.h>

#include <functional>

#include "observation-core/sample_stream/writer.h"
#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;

// Folds both outcomes into one string, so a table row needs a single expected text. A rejected
// descriptor gives the debugging form of its error, which covers the error's type, its fields and
// its wording all at once.
std::string validation_text(const SampleStreamDescriptor& d) {
    auto r = validate_sample_stream_descriptor(d);
    return r ? std::string("ok") : debugging_form(r.error());
}

// Builds a U16 state channel that declares each given value with a label made from it, so {0, 1}
// yields "s0" and "s1". A behavior timeline lane may only use values declared here.
SampleChannelDescriptor state_channel(std::string id, std::vector<std::int64_t> values) {
    auto c = fixture::channel(std::move(id), SampleType::U16, SampleChannelKind::State);
    for (auto v : values) c.state_values.push_back({v, "s" + std::to_string(v)});
    // The fixture turns the waveform on for state channels, but a channel that feeds a behavior
    // timeline must suppress it. Without this line the "valid" row of the first table would fail
    // with the error that "waveform shown" expects.
    c.sample_waveform = false;
    return c;
}

// The id doubles as the display name. No legend key or colour is set, so a case that adds a legend
// key alone is left without the colour hint that a shared legend requires.
SampleBehaviorTimelineLane lane(std::string id, std::int64_t value) {
    SampleBehaviorTimelineLane l;
    l.lane_id = id;
    l.name = id;
    l.value = value;
    return l;
}

// Gives a continuous channel "a" at index 0 and a state channel "s" at index 1, and the edits
// address them by these indexes. The edit runs last, on the finished descriptor, so nothing here
// overwrites what it changes.
SampleStreamDescriptor mapped(std::function<void(SampleStreamDescriptor&)> edit) {
    auto s = state_channel("s", {0, 1, 2});
    // State value 2 is declared but has no lane, and the descriptor still counts as valid: lanes
    // must point at declared values, yet they need not cover them all.
    s.behavior_timeline = SampleBehaviorTimelineMapping{"g", "G", 0, {lane("idle", 0), lane("run", 1)}};
    auto d = fixture::descriptor({fixture::channel("a"), s});
    edit(d);
    return d;
}

// Kept whole: a table of cases; its rows read best side by side.
TEST(DescriptorValidation, TableOfCases) {
    using Edit = std::function<void(SampleStreamDescriptor&)>;
    // One row: a label printed on failure, the change made to the valid descriptor, and the full
    // text validation must then give.
    struct Case {
        const char* name;
        Edit edit;
        std::string text;
    };
    const Case cases[] = {
        {"valid", [](auto&) {}, "ok"},
        {"rate 100/2",
         [](auto& d) {
             // Both terms divide by 2, so the reduced form would be 50/1. The rate is refused
             // rather than reduced on the caller's behalf.
             d.rate_numerator = 100;
             d.rate_denominator = 2;
         },
         "InvalidTimebase { reason: \"samples_per_second must be reduced to lowest terms\" }"},
        {"rate 1/1",
         [](auto& d) {
             d.rate_numerator = 1;
             d.rate_denominator = 1;
         },
         "ok"},
        {"rate 0/0",
         [](auto& d) {
             // Both terms are bad here, and the numerator is the one reported. The next row keeps
             // the fixture's numerator of 1000 to reach the denominator check.
             d.rate_numerator = 0;
             d.rate_denominator = 0;
         },
         "InvalidTimebase { reason: \"samples_per_second numerator must be non-zero\" }"},
        {"denominator 0", [](auto& d) { d.rate_denominator = 0; },
         "InvalidTimebase { reason: \"samples_per_second denominator must be non-zero\" }"},
        {"format id",
         [](auto& d) {
             // The id has an underscore where the accepted one has a hyphen. Version 1 is itself a
             // supported version, so it is the id that causes the refusal.
             d.format_id = "sample_stream";
             d.format_version = 1;
         },
         "InvalidFormat { format: \"sample_stream:1\" }"},
        {"no channels", [](auto& d) { d.channels.clear(); }, "EmptyChannels"},
        {"I32 in version 1",
         [](auto& d) {
             // The version is lowered along with the type because the allowed sample types depend
             // on both version and channel kind. The scaled-sample test for display buckets uses
             // I32 in a version 2 descriptor, which loads.
             d.format_version = 1;
             d.channels[0].sample_type = SampleType::I32;
         },
         "InvalidFormat { format: \"a: sample type I32 is invalid for Continuous in version 1\" }"},
        {"F32 state in version 2",
         [](auto& d) {
             d.channels[0].kind = SampleChannelKind::State;
             d.channels[0].sample_type = SampleType::F32;
         },
         "InvalidFormat { format: \"a: sample type F32 is invalid for State in version 2\" }"},
        {"empty display range",
         [](auto& d) {
             // The minimum must be strictly below the maximum, so a range of zero width is
             // refused.
             d.channels[0].display_range = ProtocolSampleStreamDisplayRange{1, 1};
         },
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"a\"), field: \"display_range\", reason: \"requires "
         "min < max and a finite span\" }"},
        {"infinite span",
         [](auto& d) {
             // Each bound is finite and they are in order, but the span 1e308 - (-1e308) is 2e308,
             // which overflows a double to infinity. Checking the bounds alone would let this
             // through.
             d.channels[0].display_range = ProtocolSampleStreamDisplayRange{-1e308, 1e308};
         },
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"a\"), field: \"display_range\", reason: \"requires "
         "min < max and a finite span\" }"},
        {"touching zones",
         [](auto& d) {
             // Zones may share an end point: the second starts at 10, exactly where the first
             // stops. The next case starts it at 5, inside the first zone, and is refused.
             d.channels[0].zones = {{ProtocolSampleStreamZoneClass::normal, 0.0, 10.0},
                                    {ProtocolSampleStreamZoneClass::danger, 10.0, 20.0}};
         },
         "ok"},
        {"overlapping zones",
         [](auto& d) {
             d.channels[0].zones = {{ProtocolSampleStreamZoneClass::normal, 0.0, 10.0},
                                    {ProtocolSampleStreamZoneClass::danger, 5.0, 20.0}};
         },
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"a\"), field: \"zones[1]\", reason: \"intervals must "
         "be ordered and non-overlapping\" }"},
        {"second zone without min",
         [](auto& d) {
             // A missing minimum leaves the zone open downwards, so it reaches below the first
             // zone and cannot follow it in order. An open end is not wrong in itself, as the
             // single zone in the next case shows.
             d.channels[0].zones = {{ProtocolSampleStreamZoneClass::normal, 0.0, 10.0},
                                    {ProtocolSampleStreamZoneClass::danger, std::nullopt, 20.0}};
         },
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"a\"), field: \"zones[1]\", reason: \"intervals must "
         "be ordered and non-overlapping\" }"},
        {"single open zone",
         [](auto& d) {
             d.channels[0].zones = {{ProtocolSampleStreamZoneClass::danger, 3.0, std::nullopt}};
         },
         "ok"},
        {"state with display range",
         [](auto& d) {
             // Channel 1 is the state channel. The range itself is well formed, so the kind of
             // channel is what makes it invalid; display ranges and zones share this one error.
             d.channels[1].display_range = ProtocolSampleStreamDisplayRange{0, 1};
         },
         "InvalidChannelDisplayMetadata { channel_id: Identifier(\"s\"), field: \"display_range/zones\", reason: "
         "\"requires a continuous channel\" }"},
        {"zero scale num", [](auto& d) { d.channels[0].scale_num = 0; },
         "ZeroScaleNumerator { channel_id: Identifier(\"a\") }"},
        {"zero scale den", [](auto& d) { d.channels[0].scale_den = 0; },
         "ZeroScaleDenominator { channel_id: Identifier(\"a\") }"},
        {"duplicate id", [](auto& d) { d.channels[1].id = "a"; },
         "DuplicateChannelId { channel_id: Identifier(\"a\") }"},
        {"mapping on continuous", [](auto& d) { d.channels[0].behavior_timeline = d.channels[1].behavior_timeline; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"a\"), reason: \"behavior timeline mapping requires "
         "a state channel\" }"},
        {"waveform shown", [](auto& d) { d.channels[1].sample_waveform = true; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"behavior timeline source channel "
         "must suppress sample waveform presentation\" }"},
        {"undeclared lane value", [](auto& d) { d.channels[1].behavior_timeline->lanes[1].value = 9; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"behavior timeline lane value 9 is "
         "not declared as a state value\" }"},
        {"duplicate lane value", [](auto& d) { d.channels[1].behavior_timeline->lanes[1].value = 0; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"behavior timeline lane value 0 is "
         "duplicated\" }"},
        {"lane id collides with channel", [](auto& d) { d.channels[1].behavior_timeline->lanes[1].lane_id = "a"; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"behavior timeline lane id 'a' "
         "collides with a sample channel id\" }"},
        {"no lanes", [](auto& d) { d.channels[1].behavior_timeline->lanes.clear(); },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"behavior timeline mapping must "
         "declare at least one lane\" }"},
        {"legend without colour", [](auto& d) { d.channels[1].behavior_timeline->lanes[0].legend_key = "k"; },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"s\"), reason: \"shared legend 'k' requires an "
         "explicit color_hint\" }"},
        {"group conflict and lane duplicate across mappings",
         [](auto& d) {
             // The copy clashes with "s" twice: its group "g" has order 5 instead of 0, and its
             // lane ids repeat. The group conflict is the one expected, so it has to be found
             // before the duplicate lanes.
             auto t = d.channels[1];
             t.id = "t";
             t.behavior_timeline->group_order = 5;
             d.channels.push_back(t);
         },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"t\"), reason: \"behavior timeline group id 'g' "
         "conflicts with mapping on channel 's'\" }"},
        {"lane id duplicated across mappings",
         [](auto& d) {
             // With the group left identical, two channels may share it, and the check moves on to
             // the lanes. Lane ids must be unique across all mappings, not just within one, so the
             // first repeated id, "idle", is reported.
             auto t = d.channels[1];
             t.id = "t";
             d.channels.push_back(t);
         },
         "InvalidBehaviorTimelineMapping { channel_id: Identifier(\"t\"), reason: \"behavior timeline lane id 'idle' "
         "is duplicated\" }"},
    };
    // Each row gets a freshly built descriptor, so an edit cannot leak into later rows. The name
    // is streamed because the texts alone may not tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(validation_text(mapped(c.edit)), c.text) << c.name;
}

// A rigid-pose descriptor: four pose channels, a position in metres, a joint
// in degrees and a state channel, with a model the spatial rules accept.
SampleStreamDescriptor posed(std::function<void(SampleStreamDescriptor&)> edit) {
    // The order of the pushes matters, since the edits below pick channels by index: 0 to 3 are
    // qx, qy, qz and qw, 4 to 6 are px, py and pz, 7 is the elbow joint and 8 is the mode channel.
    std::vector<SampleChannelDescriptor> channels;
    for (const char* id : {"qx", "qy", "qz", "qw"}) {
        auto c = fixture::channel(id);
        // Pose channels must have a scale of exactly 1/32767, which maps the largest 16-bit value,
        // 32767, to 1.0. The position and joint channels only need a nonzero scale and keep the
        // fixture's.
        c.scale_den = 32767;
        channels.push_back(c);
    }
    for (const char* id : {"px", "py", "pz"}) {
        auto c = fixture::channel(id);
        c.unit = "m";
        channels.push_back(c);
    }
    auto joint = fixture::channel("elbow");
    joint.unit = "deg";
    channels.push_back(joint);
    channels.push_back(state_channel("mode", {0, 1}));
    auto d = fixture::descriptor(std::move(channels));
    ProtocolSampleStreamView view;
    view.view_id = "body";
    view.kind = "rigid_pose";
    view.pose = {"quaternion_xyzw_world_from_body", {"qx", "qy", "qz", "qw"}, "x_forward_y_left_z_up"};
    // The view refers to channels by id and holds no unit or scale of its own. That is why several
    // cases below edit a channel and still expect a spatial view error.
    view.position = ProtocolSpatialPositionMapping{{"px", "py", "pz"}};
    view.joints = std::vector<ProtocolSpatialJointMapping>{{"arm", "elbow"}};
    view.readout_channel_ids = {"mode"};
    view.model = {"m", "Model", "model/gltf-binary", "models/m.glb", 64, std::string(64, 'a'), std::nullopt};
    d.views = {view};
    edit(d);
    return d;
}

TEST(DescriptorValidation, SpatialViewsAreCheckedAgainstTheChannels) {
    using Edit = std::function<void(SampleStreamDescriptor&)>;
    struct Case {
        const char* name;
        Edit edit;
        std::string text;
    };
    // Wraps a reason in the error's outer form. The reason is inserted as given, so quotes inside
    // it must already be escaped: the debugging form prints Identifier("qq") within a quoted
    // string, which gives Identifier(\"qq\").
    auto spatial = [](std::string reason) { return "InvalidSpatialView { reason: \"" + reason + "\" }"; };
    const Case cases[] = {
        {"valid view", [](auto&) {}, "ok"},
        {"no views", [](auto& d) { d.views.clear(); }, "ok"},
        {"two views", [](auto& d) { d.views.push_back(d.views[0]); },
         spatial("at most one rigid_pose view is supported")},
        {"pose channel not declared", [](auto& d) { d.views[0].pose.channel_ids[2] = "qq"; },
         spatial("pose channel Identifier(\\\"qq\\\") is not declared")},
        {"pose scale from the channel", [](auto& d) { d.channels[1].scale_den = 1000; },
         spatial("pose channels must be continuous i16 with scale 1/32767")},
        {"pose channel stored as f32", [](auto& d) { d.channels[3].sample_type = SampleType::F32; },
         spatial("pose channels must be continuous i16 with scale 1/32767")},
        {"pose channel of state kind", [](auto& d) { d.views[0].pose.channel_ids[0] = "mode"; },
         spatial("pose channels must be continuous i16 with scale 1/32767")},
        {"position unit from the channel", [](auto& d) { d.channels[5].unit = "mm"; },
         spatial("position channels must be continuous i16 metres with nonzero scale")},
        {"joint unit from the channel", [](auto& d) { d.channels[7].unit = "rad"; },
         spatial("joint channels must be continuous i16 degrees with nonzero scale")},
        {"readout channel not declared", [](auto& d) { d.views[0].readout_channel_ids = {"speed"}; },
         spatial("readout channel IDs must exist and be distinct")},
        {"model path escapes", [](auto& d) { d.views[0].model.path = "../m.glb"; },
         spatial("model path must be a confined relative file path")},
        // Views come first: a descriptor broken in both ways reports its view.
        {"view before format",
         [](auto& d) {
             // Two faults at once: a second view and an unsupported version 7. The expected text
             // names only the view.
             d.views.push_back(d.views[0]);
             d.format_version = 7;
         },
         spatial("at most one rigid_pose view is supported")},
        {"view before empty channels", [](auto& d) { d.channels.clear(); },
         spatial("pose channel Identifier(\\\"qx\\\") is not declared")},
    };
    for (const auto& c : cases) EXPECT_EQ(validation_text(posed(c.edit)), c.text) << c.name;

    // A view that breaks the rules keeps its recording from loading at all.
    auto bad = *project_sample_stream_descriptor(posed([](auto&) {}));
    // The scale is broken after projection, directly in the protocol form, so that the fault is
    // met while the stored bytes are being loaded. Channel 0 is qx, whose scale becomes 1/1
    // instead of 1/32767.
    bad.channels[0].scale.den = 1;
    std::string text;
    write_protocol_sample_stream_descriptor(bad, text);
    // The header is the text length as four little-endian bytes. Only the low two are filled in,
    // so the text must stay below 65536 bytes: a length of 0x0234 is stored as 34 02 00 00. No
    // frames follow, because the descriptor alone must stop the load.
    std::vector<std::uint8_t> image{static_cast<std::uint8_t>(text.size()), static_cast<std::uint8_t>(text.size() >> 8),
                                    0, 0};
    image.insert(image.end(), text.begin(), text.end());
    auto loaded = parse_stored_sample_recording(image, image.size(), kDescriptorLengthLimit);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(debugging_form(loaded.error()), spatial("pose channels must be continuous i16 with scale 1/32767"));
}

// Takes one protocol descriptor through versions 2, 1 and 3 by changing only the version, then
// sends the accepted one out and back. The steps build on each other: the wrong frame size set for
// version 2 must still be there when version 1 is tried.
TEST(DescriptorConversion, FormatFrameSizeAndColorHints) {
    ProtocolSampleStreamDescriptor p;
    p.format_id = "sample-stream";
    p.format_version = 2;
    p.series_start_time = "t";
    p.timebase.samples_per_second = {1000, 1};
    // Deliberately wrong. A frame holds two service bytes and two channels of two bytes each, so 2
    // + 2 + 2 = 6 is expected.
    p.frame_size_bytes = 10;
    ProtocolSampleStreamChannelDescriptor a;
    a.id = "a";
    a.scale = {1, 1};
    a.color_hint = ProtocolSampleStreamColorHintText("#12abEF");
    ProtocolSampleStreamChannelDescriptor b = a;
    b.id = "b";
    // One hex digit short. A malformed colour hint does not fail the conversion; the channel just
    // ends up without a hint.
    b.color_hint = ProtocolSampleStreamColorHintText("#12abE");
    p.channels = {a, b};
    auto mismatch = convert_sample_stream_descriptor_from_protocol(p);
    ASSERT_FALSE(mismatch);
    EXPECT_EQ(
        debugging_form(mismatch.error()),
        "ProtocolAdmissionFrameMetadataMismatch { field: \"descriptor.frame_size_bytes\", expected: 6, actual: 10 }");
    // Version 1 accepts the same frame size of 10 that version 2 has just refused.
    p.format_version = 1;
    auto v1 = convert_sample_stream_descriptor_from_protocol(p);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->channels[0].color_hint, "#12abEF");
    EXPECT_FALSE(v1->channels[1].color_hint);
    p.format_version = 3;
    EXPECT_EQ(debugging_form(convert_sample_stream_descriptor_from_protocol(p).error()),
              "InvalidFormat { format: \"sample-stream:3\" }");

    auto projected = project_sample_stream_descriptor(*v1);
    ASSERT_TRUE(projected);
    // The size is worked out afresh from the channels, so the stated 10 does not survive the round
    // trip.
    EXPECT_EQ(projected->frame_size_bytes, 6u);
    EXPECT_FALSE(projected->channels[1].color_hint);
    auto again = convert_sample_stream_descriptor_from_protocol(*projected);
    ASSERT_TRUE(again);
    // Equality holds because the malformed hint was already dropped on the first conversion; from
    // then on nothing more is lost.
    EXPECT_EQ(*again, *v1);
}

TEST(DescriptorConversion, TextReadingFailureBecomesDescriptorCodec) {
    auto r = parse_sample_stream_descriptor_text("{\"format_id\":1}");
    ASSERT_FALSE(r);
    // Column 14 is the digit itself: one brace, eleven characters for the quoted key and one colon
    // come before it. The reader's message is carried whole inside the descriptor error.
    EXPECT_EQ(debugging_form(r.error()),
              "DescriptorCodec(\"invalid type: integer `1`, expected a string at line 1 column 14\")");
}

}  // namespace
