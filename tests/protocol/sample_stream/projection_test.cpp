/*
 * Pins the JSON text of the plot, event overlay, timeline and frame records, along with the
 * messages that refused input gives. The write checks start from default-constructed records, set
 * a few members and compare the text, so key order and the choice between null and an omitted key
 * are part of the contract. The read checks go through codec::read_json_text, whose result tests
 * true on success and otherwise carries an error message. Tests share no state and can run in any
 * order.
 */
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Unset members take two forms here: the four y values are written as null, while coverage and
// annotations leave no key at all. An empty quality_flags still appears as [].
TEST(PlotViewProjection, BucketKeysAndOmissions) {
    ProtocolPlorimethViewBucket empty;
    EXPECT_EQ(codec::write_json_text(empty),
              R"({"x_bucket_index":0,"t_start_us":0,"t_end_us":0,"y_min":null,"y_max":null,"y_first":null,)"
              R"("y_last":null,"sample_count":0,"quality_flags":[]})");
    ProtocolPlorimethViewBucket odd;
    // JSON has no number for infinity or NaN, so both come out as null, just like a value that was
    // not set. The finite 0.0 beside them keeps its decimal point.
    odd.y_min = INFINITY;
    odd.y_max = NAN;
    odd.y_first = 0.0;
    odd.coverage = ProtocolPlorimethBucketCoverage::missing;
    ProtocolPlorimethViewBucketAnnotation trigger;
    trigger.kind = ProtocolPlorimethViewBucketAnnotationKind::trigger_marker;
    trigger.time_us = 7;
    odd.annotations = {trigger};
    EXPECT_EQ(codec::write_json_text(odd),
              R"({"x_bucket_index":0,"t_start_us":0,"t_end_us":0,"y_min":null,"y_max":null,"y_first":0.0,)"
              R"("y_last":null,"sample_count":0,"coverage":"missing","quality_flags":[],)"
              R"("annotations":[{"kind":"trigger_marker","time_us":7}]})");
}

TEST(PlotViewProjection, ChannelAndViewOmissions) {
    // With kind unset and state_values empty, both keys disappear, yet the equally empty buckets
    // list is written as [].
    ProtocolPlorimethViewChannelProjection channel;
    channel.channel_id = "a";
    channel.name = "A";
    channel.unit = "V";
    EXPECT_EQ(codec::write_json_text(channel), R"({"channel_id":"a","name":"A","unit":"V","buckets":[]})");
    channel.kind = ProtocolSampleStreamChannelKind::state;
    // Each inner pair is value, then label, so {1, "on"} becomes {"value":1,"label":"on"}. Both
    // new keys land before buckets.
    channel.state_values = {{1, "on"}};
    EXPECT_EQ(
        codec::write_json_text(channel),
        R"({"channel_id":"a","name":"A","unit":"V","kind":"state","state_values":[{"value":1,"label":"on"}],"buckets":[]})");
    // A view without a session still writes session_id, as null, so a reader can count on the key
    // being there.
    ProtocolPlorimethViewProjection view;
    EXPECT_EQ(codec::write_json_text(view),
              R"({"session_id":null,"visible_start_us":0,"visible_end_us":0,"drawable_device_pixel_width":0,)"
              R"("bucket_count":0,"channels":[],"display_pressure":[]})");
}

TEST(EventOverlayProjection, WrittenKeys) {
    ProtocolPlorimethEventOverlayProjection overlay;
    EXPECT_EQ(codec::write_json_text(overlay),
              R"({"session_id":null,"visible_start_us":0,"visible_end_us":0,"drawable_device_pixel_width":0,)"
              R"("bucket_count":0,"markers":[],"matched_event_count":0,"emitted_marker_count":0,)"
              R"("omitted_marker_count":0,"truncated":false,"display_pressure":[]})");
    ProtocolPlorimethEventOverlayMarker marker;
    marker.timestamp = 5;
    marker.event_kind_id = "k";
    marker.event_kind_index = 2;
    // The role and coalescing keys are absent until they are set; the three members assigned above
    // are the whole object.
    EXPECT_EQ(codec::write_json_text(marker), R"({"timestamp":5,"event_kind_id":"k","event_kind_index":2})");
    marker.event_kind_role = ProtocolEventStreamEventKindRole::structural;
    ProtocolPlorimethEventOverlayMarkerCoalescing coalescing;
    // Only the count is assigned. The policy and the three zero timestamps in the expected text
    // are defaults, which are written once the coalescing member is present.
    coalescing.raw_marker_count = 3;
    marker.coalescing = coalescing;
    EXPECT_EQ(codec::write_json_text(marker),
              R"({"timestamp":5,"event_kind_id":"k","event_kind_index":2,"event_kind_role":"structural",)"
              R"("coalescing":{"policy":"latest_wins_window","raw_marker_count":3,"first_marker_timestamp":0,)"
              R"("last_marker_timestamp":0,"selected_marker_timestamp":0}})");
    ProtocolPlorimethEventMarkerIndex index;
    EXPECT_EQ(codec::write_json_text(index), R"({"markers":[],"total_count":0,"truncated":false})");
}

TEST(EventOverlayFilter, ReadRules) {
    // An empty array equals an empty object because the filter's members all have defaults, so an
    // array may stop before its first element.
    for (const char* empty : {"{}", "[]"}) {
        auto f = codec::read_json_text<ProtocolPlorimethEventOverlayFilter>(empty);
        ASSERT_TRUE(f) << empty;
        EXPECT_EQ(*f, ProtocolPlorimethEventOverlayFilter{});
    }
    // The empty string in event_kind_ids does not make the read fail; this list has no rule
    // against blank entries.
    auto roles = codec::read_json_text<ProtocolPlorimethEventOverlayFilter>(
        R"({"event_kind_roles":["structural"],"event_kind_ids":[""]})");
    ASSERT_TRUE(roles);
    EXPECT_EQ(roles->event_kind_roles, std::vector{ProtocolEventStreamEventKindRole::structural});
    // Variant names match by exact case. With just two variants the message joins them with "or"
    // instead of the "one of" list used for longer enumerations.
    auto capital = codec::read_json_text<ProtocolPlorimethEventOverlayFilter>(R"({"event_kind_roles":["Structural"]})");
    ASSERT_FALSE(capital);
    EXPECT_EQ(capital.error().message, "unknown variant `Structural`, expected `marker` or `structural`");
    // Leaving a list out gives the default, but an explicit null is refused, so null and absent
    // are not interchangeable for source_ids.
    EXPECT_FALSE(codec::read_json_text<ProtocolPlorimethEventOverlayFilter>(R"({"source_ids":null})"));
}

TEST(TimelineProjection, WrittenKeys) {
    ProtocolBehaviorTimelineProjection p;
    p.visible_end_us = 10;
    p.bucket_count = 2048;
    EXPECT_EQ(codec::write_json_text(p),
              R"({"visible_start_us":0,"visible_end_us":10,"drawable_device_pixel_width":0,"bucket_count":2048,)"
              R"("groups":[],"lanes":[],"display_pressure":[]})");
    ProtocolBehaviorTimelineLane lane;
    lane.lane_id = "on";
    lane.group_id = "g";
    lane.name = "On";
    // A negative display lane is written with its sign. The order, category and source_kind in the
    // expected text were not assigned and show the defaults.
    lane.display_lane = -2;
    lane.source_channel_id = "s";
    lane.source_value = 1;
    EXPECT_EQ(
        codec::write_json_text(lane),
        R"({"lane_id":"on","group_id":"g","name":"On","order":0,"category":"categorical",)"
        R"("source_kind":"sampled_state","display_lane":-2,"source_channel_id":"s","source_value":1,"buckets":[]})");
    ProtocolBehaviorTimelineOccupancyBucket third;
    third.active_sample_count = 1;
    third.total_sample_count = 3;
    // The quotient is written with enough digits to read back as the same double: 1.0 / 3.0 gives
    // 0.3333333333333333. Unset coverage is null in this bucket, unlike the plot bucket, which
    // drops the key.
    third.occupancy = 1.0 / 3.0;
    EXPECT_EQ(codec::write_json_text(third),
              R"({"x_bucket_index":0,"t_start_us":0,"t_end_us":0,"active_sample_count":1,"total_sample_count":3,)"
              R"("occupancy":0.3333333333333333,"coverage":null,"quality_flags":[]})");
    ProtocolBehaviorTimelineStateOccurrences state;
    // Only a fragment is searched for, which ties down two neighbouring keys: an unset color hint
    // is null and empty details are [].
    EXPECT_NE(codec::write_json_text(state).find(R"("color_hint":null,"details":[])"), std::string::npos);
    ProtocolBehaviorTimelineRunningContext context;
    context.context_id = "c";
    context.name = "C";
    context.display_lane = 1;
    EXPECT_EQ(codec::write_json_text(context), R"({"context_id":"c","name":"C","display_lane":1})");
}

TEST(FrameRecords, ReadAndWriteRules) {
    // This object has an undeclared key, extra, and spells the status as a one-key object with a
    // null value. It is reused further down as the first element of the frame arrays.
    const std::string metadata =
        R"({"sequence":1,"body_len":4,"sample_index":1,"timestamp_us":1000,"service":1,"quality_flags":[],)"
        R"("integrity":{"status":{"verified":null}},"extra":[1]})";
    auto m = codec::read_json_text<ProtocolSampleStreamFrameMetadata>(metadata);
    ASSERT_TRUE(m) << m.error().to_string();
    EXPECT_EQ(m->integrity.status, ProtocolSampleStreamFrameIntegrityStatus::verified);
    // Writing normalizes what was read: extra is gone, the status is a plain string and the
    // missing checksum appears as null. The text therefore differs from the input by design of the
    // format.
    EXPECT_EQ(codec::write_json_text(*m),
              R"({"sequence":1,"body_len":4,"sample_index":1,"timestamp_us":1000,"service":1,"quality_flags":[],)"
              R"("integrity":{"status":"verified","checksum":null}})");
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // A bad value is reported when it is reached, before missing members are looked for: 256 is
    // one above the u8 limit and wins over the absent quality_flags. The array row has a null
    // between timestamp and service for an optional member that the written text above omits.
    const Case cases[] = {
        {"service 256", R"({"sequence":1,"body_len":4,"sample_index":1,"timestamp_us":1,"service":256})",
         "invalid value: integer `256`, expected u8"},
        {"first missing", R"({"body_len":4,"sample_index":1,"timestamp_us":1,"service":1,"quality_flags":[]})",
         "missing field `sequence`"},
        {"capital status", R"([1,4,1,1,null,1,[],{"status":"Verified"}])",
         "unknown variant `Verified`, expected one of `not_present`, `provided`, `verified`, `invalid`"},
    };
    for (const auto& c : cases) {
        auto r = codec::read_json_text<ProtocolSampleStreamFrameMetadata>(c.text);
        // Success maps to an empty string, so a row that is wrongly accepted still fails against
        // its expected message.
        EXPECT_EQ(r ? std::string() : r.error().message, c.error) << c.name;
    }
    auto frame = codec::read_json_text<ProtocolSampleStreamFrame>("[" + metadata + R"(,"01fe0a00"])");
    EXPECT_TRUE(frame);
    // The message gives the elements found, 1, against the 2 that a frame needs; the second has no
    // default.
    auto short_frame = codec::read_json_text<ProtocolSampleStreamFrame>("[" + metadata + "]");
    ASSERT_FALSE(short_frame);
    EXPECT_EQ(short_frame.error().message,
              "invalid length 1, expected struct ProtocolSampleStreamFrame with 2 elements");
    ProtocolSampleStreamSinkAdmission admission;
    // Visualization is left alone and still written, with its default not_requested.
    admission.storage = ProtocolSampleStreamSinkAdmissionStatus::pending;
    EXPECT_EQ(codec::write_json_text(admission), R"({"storage":"pending","visualization":"not_requested"})");
}

}  // namespace
