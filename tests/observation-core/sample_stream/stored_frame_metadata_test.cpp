/*
 * Checks how describe_stored_sample_frame turns a frame index and the raw frame bytes into a
 * timestamp, a sequence number and quality flags, or into a specific failure. The helper
 * frame_descriptor supplies a matching descriptor, and frame supplies the bytes with a chosen
 * service byte and inverse byte. The index gives the time, at the sample rate of the descriptor.
 */
#include "observation-core/sample_stream/stored_frame_metadata.h"

#include <gtest/gtest.h>

namespace {

ProtocolSampleStreamDescriptor frame_descriptor(std::uint64_t numerator = 1000) {
    ProtocolSampleStreamDescriptor p;
    p.format_id = "sample-stream";
    p.format_version = 2;
    // Two service bytes plus the i16, f32 and u16 channels make 2 + 2 + 4 + 2 = 10 bytes. A change
    // to the channel list below must keep this sum right.
    p.frame_size_bytes = 10;
    p.series_start_time = "t";
    p.timebase.samples_per_second = {numerator, 1};
    for (auto [id, type] : {std::pair{"a", ProtocolSampleStreamSampleType::i16}, {"b", ProtocolSampleStreamSampleType::f32},
                            {"c", ProtocolSampleStreamSampleType::u16}}) {
        ProtocolSampleStreamChannelDescriptor c;
        c.id = id;
        c.sample_type = type;
        c.scale = {1, 1};
        p.channels.push_back(c);
    }
    return p;
}

// The pair is valid when the second byte is the bitwise complement of the first, as with 0x05 and
// 0xFA. Nothing is checked here, so that a test can also build a bad pair.
std::vector<std::uint8_t> frame(std::uint8_t service, std::uint8_t inverse) {
    std::vector<std::uint8_t> f(10, 0);
    f[0] = service;
    f[1] = inverse;
    return f;
}

TEST(StoredFrameMetadataTest, FramesAndTimes) {
    const auto d = frame_descriptor();
    struct Case {
        const char* name;
        std::uint64_t k;
        std::vector<std::uint8_t> bytes;
        std::string expected;  // the failure, or the timestamp
    } cases[] = {
        {"frame 0", 0, frame(0, 0xFF), "0"},
        {"frame 1500 at 1 kHz", 1500, frame(0, 0xFF), "1500000"},
        {"nine bytes", 0, std::vector<std::uint8_t>(9, 0), "PartialFrame { frame_bytes: 9, frame_size: 10 }"},
        {"bad complement", 3, frame(0x05, 0xFB), "InvalidServiceInverse { frame_index: 3, service: 5, inverse: 251 }"},
        {"reserved bit", 4, frame(0x40, 0xBF), "ReservedServiceBitsSet { frame_index: 4, service: 64 }"},
    };
    for (const auto& c : cases) {
        auto r = describe_stored_sample_frame(d, c.k, c.bytes);
        EXPECT_EQ(r ? std::to_string(r->timestamp_us) : debugging_form(r.error()), c.expected) << c.name;
    }
    // 0x05 has two bits set, and each of them yields one flag name.
    auto flagged = describe_stored_sample_frame(d, 7, frame(0x05, 0xFA));
    ASSERT_TRUE(flagged);
    EXPECT_EQ(flagged->quality_flags, (std::vector<std::string>{"contains_marker", "contains_stop_signal"}));
    EXPECT_EQ(flagged->sequence, 7u);
    EXPECT_EQ(flagged->integrity.status, ProtocolSampleStreamFrameIntegrityStatus::not_present);
    // At 3 samples a second frame 1 lies at 333333.3 us, and the fraction is dropped.
    EXPECT_EQ(describe_stored_sample_frame(frame_descriptor(3), 1, frame(0, 0xFF))->timestamp_us, 333333u);

    auto with_view = frame_descriptor();
    // The frame itself is valid here, so the refusal comes from the descriptor, which has two
    // views.
    with_view.views.resize(2);
    EXPECT_EQ(debugging_form(describe_stored_sample_frame(with_view, 0, frame(0, 0xFF)).error()),
              "InvalidSpatialView { reason: \"at most one rigid_pose view is supported\" }");
}

}  // namespace
