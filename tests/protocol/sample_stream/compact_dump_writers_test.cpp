// The compact bytes that the stream core stores, measures and hashes: fixed
// key order, left-out members and null for values that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"

namespace {

// Each expected string is the full output, so a moved key, an added space or a different number
// format fails the row.
TEST(CompactWriters, GoldenBytes) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no infinity or NaN, so both bounds set to such values here come out as null while
    // the finite neighbour keeps its value.
    ProtocolSampleStreamZone zone{ProtocolSampleStreamZoneClass::outside_normal, -inf, 2.5};
    ProtocolSampleStreamDisplayRange range{-1.0, std::nan("")};

    // The source timestamp stays unset, and its key is then left out altogether instead of being
    // written as null.
    ProtocolSampleStreamJsonFrame frame;
    frame.sequence = 7;
    frame.sample_index = 6;
    frame.timestamp_us = 5;
    frame.service = 1;
    // Covers an integer, a finite double, an infinite double and no value. The integer is written
    // as -3 and the double as 1.0, so the fraction tells the two types apart; the last two both
    // become null and cannot be told apart in the bytes.
    frame.samples = {{"a", {std::int64_t{-3}}}, {"b", {1.0}}, {"c", {inf}}, {"d", {}}};
    // Copied before the changes below, so sequence, sample index, timestamp and service stay 7, 6,
    // 5 and 1. The new key must appear between `timestamp_us` and `service`.
    ProtocolSampleStreamJsonFrame with_source = frame;
    with_source.source_timestamp_us = 4;
    with_source.samples.clear();
    with_source.quality_flags = {"clipped"};

    // Neither source member is set, and unlike the frame's source timestamp they are written as
    // null. The empty flag lists are written as [].
    ProtocolEventStreamDumpEvent event;
    event.timestamp = 9;
    event.event_kind_id = "mark";
    event.event_kind_index = 2;
    event.payload_hex = "00ff";

    // Views and channels are both left empty but are written differently: `views` disappears,
    // `channels` stays as []. The unset series id and expected duration become null.
    ProtocolSampleStreamDescriptor descriptor;
    descriptor.format_id = "sample-stream";
    descriptor.format_version = 2;
    descriptor.series_start_time = Timestamp("t0");
    descriptor.timebase = {{1000, 1}};
    descriptor.frame_size_bytes = 0;

    struct Case {
        const char* name;
        std::string written;
        const char* expected;
    };
    const Case cases[] = {
        {"zone with an infinite min", codec::write_json_text(zone),
         R"({"class":"outside_normal","min":null,"max":2.5})"},
        {"range whose max is not a number", codec::write_json_text(range), R"({"min":-1.0,"max":null})"},
        {"frame without a source timestamp", codec::write_json_text(frame),
         R"({"sequence":7,"sample_index":6,"timestamp_us":5,"service":1,"quality_flags":[],)"
         R"("samples":[{"channel_id":"a","raw_value":-3},{"channel_id":"b","raw_value":1.0},)"
         R"({"channel_id":"c","raw_value":null},{"channel_id":"d","raw_value":null}]})"},
        {"frame with a source timestamp", codec::write_json_text(with_source),
         R"({"sequence":7,"sample_index":6,"timestamp_us":5,"source_timestamp_us":4,"service":1,)"
         R"("quality_flags":["clipped"],"samples":[]})"},
        {"event without a source", codec::write_json_text(event),
         R"({"timestamp":9,"event_kind_id":"mark","event_kind_index":2,"source_id":null,"source_index":null,)"
         R"("event_flag_ids":[],"event_flag_indexes":[],"payload_hex":"00ff"})"},
        {"descriptor without views or channels", codec::write_json_text(descriptor),
         R"({"format_id":"sample-stream","format_version":2,"series_id":null,"series_start_time":"t0",)"
         R"("timebase":{"samples_per_second":{"numerator":1000,"denominator":1}},"expected_duration_ms":null,)"
         R"("frame_size_bytes":0,"channels":[]})"},
    };
    // Uses EXPECT, so one differing row does not hide the others.
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
}

}  // namespace
