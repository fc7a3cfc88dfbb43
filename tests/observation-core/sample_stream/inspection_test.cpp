#include "observation-core/sample_stream/inspection.h"

#include <gtest/gtest.h>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;

ProtocolSampleStreamDescriptor protocol_descriptor(std::uint16_t version = 2, std::uint64_t frame_size = 4) {
    auto d = fixture::descriptor({fixture::channel("a")});
    d.format_version = version;
    auto p = *project_sample_stream_descriptor(d);
    p.frame_size_bytes = frame_size;
    return p;
}

ProtocolSampleStreamFrame frame(std::uint64_t i, std::string hex, std::uint8_t service,
                                std::optional<std::uint64_t> checksum = std::nullopt) {
    ProtocolSampleStreamFrame f;
    f.metadata.sequence = i;
    f.metadata.body_len = hex.size() / 2;
    f.metadata.sample_index = i;
    f.metadata.timestamp_us = i * 1000;
    f.metadata.service = service;
    f.metadata.source_timestamp_us = 77;
    f.metadata.quality_flags = {"ignored"};
    f.metadata.integrity = {ProtocolSampleStreamFrameIntegrityStatus::verified, checksum};
    f.body_hex = std::move(hex);
    return f;
}

std::string admit_text(const ProtocolSampleStreamDescriptor& d, const std::vector<ProtocolSampleStreamFrame>& frames) {
    const std::optional<SampleStreamWriterOptions> none;
    auto r = admit_sample_stream_inspection_session({d, frames, none});
    return r ? "ok" : debugging_form(r.error());
}

TEST(InspectionAdmission, AdmitsAndBuildsItsOwnMetadata) {
    const auto d = protocol_descriptor();
    const std::vector<ProtocolSampleStreamFrame> frames{frame(0, "01fe0a00", 1), frame(1, "00ff0b00", 0, 99),
                                                        frame(2, "08f70c00", 8)};
    const std::optional<SampleStreamWriterOptions> none;
    auto s = admit_sample_stream_inspection_session({d, frames, none});
    ASSERT_TRUE(s) << debugging_form(s.error());
    EXPECT_EQ(s->recording.frame_count(), 3u);
    EXPECT_EQ(s->recording.sample(0, 0), SampleValue::i16(10));
    auto meta = s->frame_metadata();
    EXPECT_EQ(meta[0].quality_flags, std::vector<std::string>{"contains_marker"});
    EXPECT_EQ(meta[0].integrity.status, ProtocolSampleStreamFrameIntegrityStatus::not_present);
    EXPECT_FALSE(meta[0].source_timestamp_us);
    EXPECT_EQ(meta[1].integrity, (ProtocolSampleStreamFrameIntegrity{ProtocolSampleStreamFrameIntegrityStatus::provided, 99}));
    EXPECT_EQ(meta[2].timestamp_us, 2000u);
    EXPECT_EQ(s->total_bytes, 4 + s->recording.descriptor_len + 12);
    EXPECT_EQ(s->writer_outcome.frames_admitted, 3u);
    EXPECT_TRUE(s->writer_outcome.storage_commands.empty());

    // The byte path for stored frames gives the same session.
    const std::vector<std::uint8_t> bytes{0x01, 0xFE, 0x0A, 0, 0, 0xFF, 0x0B, 0, 0x08, 0xF7, 0x0C, 0};
    auto direct = admit_sample_stream_frame_bytes(d, bytes);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->recording.frame_bytes, s->recording.frame_bytes);
    EXPECT_EQ(direct->recording.descriptor, s->recording.descriptor);
    EXPECT_EQ(direct->total_bytes, s->total_bytes);
    auto direct_meta = direct->frame_metadata();
    meta[1].integrity = {ProtocolSampleStreamFrameIntegrityStatus::not_present, std::nullopt};
    EXPECT_EQ(direct_meta, meta);

    const std::vector<ProtocolSampleStreamFrame> empty;
    auto no_frames = admit_sample_stream_inspection_session({d, empty, none});
    ASSERT_TRUE(no_frames);
    EXPECT_EQ(no_frames->recording.frame_count(), 0u);
}

TEST(InspectionAdmission, Refusals) {
    const auto d = protocol_descriptor();
    auto with = [](std::function<void(ProtocolSampleStreamFrame&)> edit, std::uint64_t i = 0) {
        auto f = frame(i, "01fe0a00", 1);
        edit(f);
        return f;
    };
    struct Case { const char* name; ProtocolSampleStreamDescriptor d; std::vector<ProtocolSampleStreamFrame> frames; std::string text; };
    const Case cases[] = {
        {"upper-case hex", d, {with([](auto& f) { f.body_hex = "01FE0A00"; })},
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 2 } }"},
        {"odd hex", d, {with([](auto& f) { f.body_hex = "01fe0a0"; })},
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 7 } }"},
        {"sequence", d, {frame(0, "01fe0a00", 1), frame(0, "01fe0a00", 1)},
         "ProtocolAdmissionFrameSequenceMismatch { expected: 1, actual: 0 }"},
        {"body length", d, {with([](auto& f) { f.metadata.body_len = 5; })},
         "ProtocolAdmissionBodyLengthMismatch { metadata_body_len: 5, body_hex_byte_count: 4 }"},
        {"short body", d, {with([](auto& f) { f.body_hex = "01fe0a"; f.metadata.body_len = 3; })},
         "PartialFrame { frame_bytes: 3, frame_size: 4 }"},
        {"bad complement", d, {with([](auto& f) { f.body_hex = "01ff0a00"; })},
         "InvalidServiceInverse { frame_index: 0, service: 1, inverse: 255 }"},
        {"service", d, {with([](auto& f) { f.metadata.service = 3; })},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"service\", expected: 1, actual: 3 }"},
        {"timestamp", d, {frame(0, "01fe0a00", 1), with([](auto& f) { f.metadata.timestamp_us = 999; }, 1)},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"timestamp_us\", expected: 1000, actual: 999 }"},
        {"v1 frame size mismatch", protocol_descriptor(1, 9), {},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"descriptor.frame_size_bytes\", expected: 4, actual: 9 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(admit_text(c.d, c.frames), c.text) << c.name;
}

TEST(SampleStreamDump, BoundsCapsAndByteLimit) {
    const auto d = protocol_descriptor();
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 5; ++i) bytes.insert(bytes.end(), {0, 0xFF, static_cast<std::uint8_t>(i), 0});
    const auto s = *admit_sample_stream_frame_bytes(d, bytes);
    EXPECT_EQ(debugging_form(build_sample_stream_dump(s, {}).error()), "DumpBoundsRequired");

    SampleStreamDumpBounds capped;
    capped.frame_count_limit = 2;
    auto two = build_sample_stream_dump(s, capped);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->frames.size(), 2u);
    EXPECT_TRUE(two->truncated);
    EXPECT_EQ(two->descriptor.frame_size_bytes, 4u);

    SampleStreamDumpBounds exact;
    exact.start_sample_index = 3;
    exact.end_sample_index = 3;
    auto one = build_sample_stream_dump(s, exact);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->frames.size(), 1u);
    EXPECT_EQ(one->frames[0].samples.at(0).integer, 3);
    EXPECT_FALSE(one->truncated);

    SampleStreamDumpBounds channels;
    channels.channel_ids = {"a"};
    EXPECT_EQ(build_sample_stream_dump(s, channels)->frames.size(), 5u);
    channels.channel_ids = {"zz"};
    EXPECT_TRUE(std::holds_alternative<SampleStreamError::UnknownViewChannel>(build_sample_stream_dump(s, channels).error().value));

    SampleStreamDumpBounds tiny;
    tiny.byte_limit = 10;
    auto none = build_sample_stream_dump(s, tiny);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->frames.empty());
    EXPECT_TRUE(none->truncated);

    std::string text;
    write_sample_frame_readout(one->frames[0], text);
    EXPECT_EQ(text, R"({"sequence":3,"sample_index":3,"timestamp_us":3000,"service":0,"quality_flags":[],)"
                    R"("samples":[{"channel_id":"a","raw_value":3}]})");

    const std::vector<SampleFrame> frames{s.recording.frame(0)};
    EXPECT_EQ(debugging_form(dump_sample_stream_frames(s.recording, frames, {}, capped).error()),
              "ProtocolProjectionFailed { reason: \"sample-stream dump frame metadata length does not match decoded frames\" }");
}

}  // namespace
