/*
 * Covers sample frames from single bytes up to whole recordings: decoding a frame body, naming
 * quality flags, checking runs of frames, and loading or building a recording. A frame is a
 * service byte, its complement and one little-endian sample per channel, and a payload is refused
 * at its first bad frame. Checks split over several threads are compared with the single pass,
 * which sets the expected error. A counting owner of lent bytes shows how much of a recording a
 * check holds at a time.
 */
#include "observation-core/sample_stream/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
using E = SampleStreamError;

std::string error_text(const auto& r) { return r ? std::string("ok") : debugging_form(r.error()); }

TEST(FrameDecoding, ServiceByteCases) {
    // These channels make a frame of 2 + 2 + 4 = 8 bytes, the length of each body in the cases
    // below.
    const auto channels = std::vector{fixture::channel("a", SampleType::I16), fixture::channel("b", SampleType::F32)};
    struct Case {
        std::uint8_t service, inverse;
        const char* result;
    };
    // The low six bits of the service byte may be set freely, as 0x3F shows, while 0x40 and 0x80
    // are reserved. The index 9 given to the decoder comes back in the errors.
    const Case cases[] = {
        {0x00, 0xFF, "ok"},
        {0x3F, 0xC0, "ok"},
        {0x40, 0xBF, "ReservedServiceBitsSet { frame_index: 9, service: 64 }"},
        {0x80, 0x7F, "ReservedServiceBitsSet { frame_index: 9, service: 128 }"},
        // The complement is checked first, even with reserved bits set.
        {0x40, 0x00, "InvalidServiceInverse { frame_index: 9, service: 64, inverse: 0 }"},
        {0x01, 0xFF, "InvalidServiceInverse { frame_index: 9, service: 1, inverse: 255 }"},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes{c.service, c.inverse, 0, 0, 0, 0, 0, 0};
        // The cast makes a failure print the service as a number and not as a character.
        EXPECT_EQ(error_text(decode_sample_frame_body(channels, 9, bytes)), c.result) << int(c.service);
    }
    const std::vector<std::uint8_t> short_body{0, 0xFF, 1};
    EXPECT_EQ(error_text(decode_sample_frame_body(channels, 0, short_body)),
              "PartialFrame { frame_bytes: 3, frame_size: 8 }");
}

TEST(FrameDecoding, EachSampleTypeLittleEndian) {
    struct Case {
        SampleType type;
        std::vector<std::uint8_t> bytes;
        double value;
    };
    // The bytes 00 80 read as 0x8000, which is -32768 for I16, and 00 00 C0 3F read as 0x3FC00000,
    // which is 1.5 for F32. FF FF tells signed from unsigned.
    const Case cases[] = {
        {SampleType::I16, {0xFF, 0xFF}, -1},
        {SampleType::U16, {0xFF, 0xFF}, 65535},
        {SampleType::I16, {0x00, 0x80}, -32768},
        {SampleType::I32, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
        {SampleType::I32, {0x01, 0x02, 0x03, 0x04}, 0x04030201},
        {SampleType::F32, {0x00, 0x00, 0xC0, 0x3F}, 1.5},
    };
    for (const auto& c : cases) {
        // Service 0 with complement 0xFF is the plainest valid header, so only the sample bytes
        // matter.
        std::vector<std::uint8_t> frame{0, 0xFF};
        frame.insert(frame.end(), c.bytes.begin(), c.bytes.end());
        auto f = decode_sample_frame_body({fixture::channel("x", c.type)}, 0, frame);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->samples.at(0).type, c.type);
        EXPECT_EQ(f->samples[0].as_f64(), c.value);
    }
    auto nan = decode_sample_frame_body({fixture::channel("x", SampleType::F32)}, 0,
                                        std::vector<std::uint8_t>{0, 0xFF, 0x01, 0x00, 0xC0, 0x7F});
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->samples[0].as_f64()));
    // A NaN equals nothing, itself included, so the stored bits are compared instead of the value.
    EXPECT_EQ(nan->samples[0].bits, 0x7FC00001u);  // the payload is kept
}

TEST(QualityFlags, ServiceBitsAndExclusion) {
    std::vector<std::string> flags;
    // All eight bits are set but only six names come out: the two reserved bits add no flag.
    append_service_quality_flags(flags, 0x3F | 0xC0);
    EXPECT_EQ(flags, (std::vector<std::string>{"contains_marker", "contains_trigger_marker", "contains_stop_signal",
                                               "contains_invalid_frame", "contains_gap_or_overrun",
                                               "contains_timing_correction"}));
    std::vector<std::string> marker{"contains_marker"};
    append_service_quality_flags(marker, 0x01);
    // A flag already in the list is not added again, so the function can be called on a list that
    // has flags.
    EXPECT_EQ(marker.size(), 1u);

    std::vector<std::string> f;
    // The return value says whether the sample is to be left out, and a non-finite value also adds
    // its flag. Two such samples still leave one flag.
    EXPECT_TRUE(flag_nonfinite_sample(f, 0x00, NAN));
    EXPECT_TRUE(flag_nonfinite_sample(f, 0x00, INFINITY));
    EXPECT_EQ(f, std::vector<std::string>{"contains_nonfinite_sample"});
    std::vector<std::string> g;
    // Service bits 0x08 and 0x10 exclude even a finite sample, and add no name here; the marker
    // bit 0x01 does not exclude.
    EXPECT_TRUE(flag_nonfinite_sample(g, 0x08, 1.0));
    EXPECT_TRUE(flag_nonfinite_sample(g, 0x10, 1.0));
    EXPECT_FALSE(flag_nonfinite_sample(g, 0x01, 1.0));
    EXPECT_TRUE(g.empty());
}

TEST(LoadRecording, PayloadCases) {
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("b", SampleType::U16)});
    fixture::FrameWriter w{d};
    w.frame(0, {1, 2}).frame(1, {-3, 65535});
    auto rec = load_sample_stream_recording(d, 0, 0, w.bytes);
    ASSERT_TRUE(rec);
    // Two header bytes and two 16-bit samples make 6, so the two frames written above fill 12
    // bytes.
    EXPECT_EQ(rec->frame_size, 6u);
    EXPECT_EQ(rec->frame_count(), 2u);
    EXPECT_EQ(rec->sample(1, 0), SampleValue::i16(-3));
    EXPECT_EQ(rec->sample(1, 1), SampleValue::u16(65535));
    EXPECT_EQ(rec->frame(1), (SampleFrame{{SampleValue::i16(-3), SampleValue::u16(65535)}, 1}));

    auto empty = load_sample_stream_recording(d, 0, 0, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame_count(), 0u);

    // One byte past two frames makes 13, which is no multiple of 6. The whole payload is refused,
    // not just its tail.
    auto longer = w.bytes;
    longer.push_back(0);
    EXPECT_EQ(error_text(load_sample_stream_recording(d, 0, 0, longer)),
              "PartialFrame { frame_bytes: 13, frame_size: 6 }");

    auto bad = w.bytes;
    // Byte 7 is the complement of the second frame. As the run begins at index 7, the error names
    // frame 8, an index in the stream and not in the payload.
    bad[6 + 1] = 0xFF;  // second frame: service 1 with complement 0xFF
    EXPECT_EQ(error_text(load_sample_stream_recording(d, 0, 7, bad)),
              "InvalidServiceInverse { frame_index: 8, service: 1, inverse: 255 }");
    // Two frames from the largest index would wrap the numbering, so the load fails although the
    // frames are valid.
    EXPECT_EQ(error_text(load_sample_stream_recording(d, 0, std::numeric_limits<std::uint64_t>::max(), w.bytes)),
              "OffsetOverflow");
    auto no_channels = d;
    no_channels.channels.clear();
    EXPECT_EQ(error_text(load_sample_stream_recording(no_channels, 0, 0, {})), "EmptyChannels");
}

// Checked in parts on several threads, a run reports what one pass reports:
// the first fault in frame order, whichever part holds it and whichever part
// finishes first.  Large frames put faults on both sides of the bounds of
// the slices each part checks in.
TEST(LoadRecording, CheckInPartsReportsTheFirstFault) {
    // A frame to spoil, counted from the start of the body, with the two header bytes to put
    // there.
    struct Fault {
        std::uint64_t frame;
        std::uint8_t service, inverse;
    };
    struct Geometry {
        std::uint64_t frame_size, frames;
        std::vector<std::vector<Fault>> cases;
    };
    // Faults are given in any order: in the case with frames 500 and 100, the one at 100 must be
    // reported. The cases mix both kinds of error, so a wrong winner shows in the text.
    const Geometry geometries[] = {
        {6,
         1000,
         {
             {},
             {{0, 0x01, 0xFF}},
             {{999, 0x40, 0xBF}},
             {{250, 0x02, 0xFD}, {750, 0x01, 0xFF}},  // a later part's fault must not win
             {{749, 0x80, 0x7F}, {751, 0x01, 0xFF}},
             {{500, 0x01, 0x00}, {100, 0x40, 0xBF}},
         }},
        // 1 MiB frames: a part checks 32 frames at a time.
        {std::uint64_t{1} << 20,
         40,
         {
             {{31, 0x01, 0xFF}},
             {{32, 0x40, 0xBF}, {31 + 4, 0x01, 0xFF}},
             {{39, 0x80, 0x7F}},
             {{31, 0x01, 0x00}, {32, 0x40, 0xBF}},
         }},
    };
    for (const auto& g : geometries) {
        std::vector<std::uint8_t> clean(g.frame_size * g.frames, 0);
        // A zeroed frame needs only its complement set to 0xFF to be valid, as its service is 0.
        for (std::uint64_t k = 0; k < g.frames; ++k) clean[k * g.frame_size + 1] = 0xFF;
        for (const auto& faults : g.cases) {
            auto body = clean;
            for (const auto& f : faults) {
                body[f.frame * g.frame_size] = f.service;
                body[f.frame * g.frame_size + 1] = f.inverse;
            }
            // The single pass has to run before `body` is moved away below. Its text is what each
            // split must reproduce, with frames numbered from 40.
            const std::string one_pass = error_text(check_frame_run(body, g.frame_size, 40));
            const FrameBytes frames(std::move(body));
            // 5000 parts is more than either geometry has frames, so parts without any work must
            // not change the result.
            for (unsigned parts : {1u, 2u, 3u, 4u, 7u, 5000u})
                EXPECT_EQ(error_text(check_frame_run_in_parts(frames, g.frame_size, 40, parts)), one_pass)
                    << g.frame_size << " " << parts;
        }
        // These frames are clean, so the index overflow is the only error there is: starting 10
        // below the maximum, 40 frames already run past it.
        const std::string overflow =
            error_text(check_frame_run(clean, g.frame_size, std::numeric_limits<std::uint64_t>::max() - 10));
        EXPECT_EQ(overflow, "OffsetOverflow");
        EXPECT_EQ(error_text(check_frame_run_in_parts(FrameBytes(clean), g.frame_size,
                                                      std::numeric_limits<std::uint64_t>::max() - 10, 4)),
                  overflow);
    }
}

// Checking only some runs of frames (the others known to have passed)
// reports what one pass over those runs reports, and nothing of a fault
// outside them.
TEST(LoadRecording, CheckOfRunsReportsTheFirstFaultInThem) {
    constexpr std::uint64_t kFrameSize = 6, kFrames = 1000;
    std::vector<std::uint8_t> body(kFrameSize * kFrames, 0);
    for (std::uint64_t k = 0; k < kFrames; ++k) body[k * kFrameSize + 1] = 0xFF;
    // Service 0 with complement 0 is a fault. The three sit at frames 100, 600 and 999, the last
    // being the final frame.
    for (std::uint64_t k : {100u, 600u, 999u}) body[k * kFrameSize + 1] = 0x00;
    const FrameBytes frames(body);
    const auto fault_at = [](std::uint64_t index) {
        return "InvalidServiceInverse { frame_index: " + std::to_string(index) + ", service: 0, inverse: 0 }";
    };
    struct Case {
        std::string name;
        std::vector<FrameRun> runs;
        std::string expected;
    };
    // Runs leave out their end: {101, 600} stops before the fault at 600, and {999, 1000} holds
    // frame 999 alone. Errors add the first index 40, so frame 600 is reported as 640.
    const Case cases[] = {
        {"no runs", {}, "ok"},
        {"runs between the faults", {{0, 100}, {101, 600}, {601, 999}}, "ok"},
        {"the first fault in the runs", {{0, 50}, {500, 700}, {900, 1000}}, fault_at(40 + 600)},
        {"a fault at a run's first frame", {{200, 300}, {999, 1000}}, fault_at(40 + 999)},
        {"every frame", {{0, 1000}}, fault_at(40 + 100)},
    };
    for (const auto& c : cases)
        for (unsigned parts : {1u, 2u, 4u, 7u, 5000u})
            EXPECT_EQ(error_text(check_frame_runs_in_parts(frames, kFrameSize, 40, c.runs, parts)), c.expected)
                << c.name << " in " << parts << " parts";
}

// Frames lent by an owner that notes how many of their bytes a check has
// said it is about to read and not yet let go of, at most.
class HeldBytesOwner : public FrameBytesOwner {
public:
    // These bytes come from memory, so there is no file that could be lost.
    std::optional<std::filesystem::path> lost_file() const override { return std::nullopt; }
    // Parts may call this from their own threads, hence the lock. The peak is updated in the same
    // locked step as the count, so no higher total between two calls is missed.
    void fill_ahead(std::size_t first, std::size_t last) const override {
        std::lock_guard lock(mutex_);
        held_ += last - first;
        most_ = std::max(most_, held_);
    }
    void drop_resident(std::size_t first, std::size_t last) const override {
        std::lock_guard lock(mutex_);
        // The amount taken off is capped at what is held. Dropping 3 MiB while 2 MiB are counted
        // gives 0, where a plain subtraction would wrap the unsigned count and spoil the peak.
        held_ -= std::min<std::size_t>(held_, last - first);
    }
    std::size_t most() const {
        std::lock_guard lock(mutex_);
        return most_;
    }

private:
    // The owner's calls are const, so the counters and their lock have to be mutable.
    mutable std::mutex mutex_;
    mutable std::size_t held_ = 0;
    mutable std::size_t most_ = 0;
};

// A check lets go of lent frames as it goes: a recording of many megabytes
// is never held whole, each part holding at most an eighth of its share or
// 2 MiB at once, so that a small recording adds little to what its import
// or open holds.
TEST(LoadRecording, CheckOfLentFramesLetsGoOfThemAsItGoes) {
    constexpr std::uint64_t kFrameSize = 6;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case {
        std::size_t bytes;
        unsigned parts;
        std::size_t most;
    };
    // The limit is the larger of 2 MiB and an eighth of a part's share, times the parts. For 24
    // MiB in one part an eighth is 3 MiB; in two parts each share is 12 MiB, whose eighth of 1.5
    // MiB gives way to 2 MiB, so 4 MiB in all.
    const Case cases[] = {
        {3 * kMiB, 1, 2 * kMiB},
        {12 * kMiB, 1, 2 * kMiB},
        {24 * kMiB, 1, 3 * kMiB},
        {24 * kMiB, 2, 4 * kMiB},
    };
    for (const auto& c : cases) {
        const std::size_t frames = c.bytes / kFrameSize;
        std::vector<std::uint8_t> body(frames * kFrameSize, 0);
        for (std::size_t k = 0; k < frames; ++k) body[k * kFrameSize + 1] = 0xFF;
        const auto owner = std::make_shared<HeldBytesOwner>();
        const FrameBytes lent(owner, body);
        EXPECT_EQ(error_text(check_frame_run_in_parts(lent, kFrameSize, 0, c.parts)), "ok");
        // Without this, a check that never told the owner of its reading would leave the peak at 0
        // and meet the limit below for nothing.
        EXPECT_GT(owner->most(), 0u);
        EXPECT_LE(owner->most(), c.most) << c.bytes << " bytes in " << c.parts << " parts";
    }
}

TEST(StoredRecording, RoundTripAndRefusals) {
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("f", SampleType::F32)});
    fixture::FrameWriter w{d};
    w.frame(0x01, {10, 0.5}).frame(0x00, {-1, -2.25}).frame(0x10, {7, 1e30});
    const auto image = fixture::stored_image(d, w.bytes);
    auto rec = parse_stored_sample_recording(image, image.size(), 65536);
    ASSERT_TRUE(rec) << debugging_form(rec.error());
    EXPECT_EQ(rec->descriptor, d);
    EXPECT_EQ(rec->frame_bytes, w.bytes);
    EXPECT_EQ(rec->first_sample_index, 0u);
    // The image is a 4-byte length, the descriptor and then the frames, here 3 of 8 bytes, so the
    // descriptor is what remains.
    EXPECT_EQ(rec->descriptor_len, image.size() - 4 - w.bytes.size());
    EXPECT_EQ(rec->sample(1, 1), SampleValue::f32(-2.25f));

    auto header_only = fixture::stored_image(d, {});
    auto no_frames = parse_stored_sample_recording(header_only, header_only.size(), 65536);
    ASSERT_TRUE(no_frames);
    EXPECT_EQ(no_frames->frame_count(), 0u);

    const std::vector<std::uint8_t> three{1, 2, 3};
    // The prefix promises 10 descriptor bytes and 9 follow, so 14 bytes are expected and 13 are
    // there.
    std::vector<std::uint8_t> truncated{10, 0, 0, 0};
    truncated.insert(truncated.end(), 9, '{');
    std::vector<std::uint8_t> not_json{3, 0, 0, 0, 'a', 'b', 'c'};
    auto partial = image;
    partial.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t max, limit;
        std::string text;
    };
    // Several inputs have two faults, which fixes the order of the checks: the stream's size
    // before its prefix, and the descriptor limit before truncation. The partial image lost one
    // byte of its 24 frame bytes, leaving 23.
    const Case cases[] = {
        {"short", three, 10, 65536, "MissingDescriptorLengthPrefix"},
        {"short but over max", three, 2, 65536, "StreamExceedsMaxBytes { stream_len: 3, max_bytes: 2 }"},
        {"prefix over limit", truncated, 100, 9, "DescriptorLengthExceedsLimit { descriptor_len: 10, limit: 9 }"},
        {"prefix equal to limit", truncated, 100, 10, "DescriptorTruncated { expected_total_len: 14, actual_len: 13 }"},
        {"partial frame", partial, partial.size(), 65536, "PartialFrame { frame_bytes: 23, frame_size: 8 }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_text(parse_stored_sample_recording(c.bytes, c.max, c.limit)), c.text) << c.name;
    auto codec_failure = parse_stored_sample_recording(not_json, 100, 100);
    // Only the kind of error is checked, as the text for the bytes "abc" depends on the JSON
    // reader.
    ASSERT_FALSE(codec_failure);
    EXPECT_TRUE(std::holds_alternative<E::DescriptorCodec>(codec_failure.error().value))
        << debugging_form(codec_failure.error());
}

TEST(RecordingFromFrames, RefusesFramesThatDoNotMatchTheChannels) {
    const auto d = fixture::descriptor({fixture::channel("a"), fixture::channel("b")});
    auto ok =
        sample_stream_recording_from_frames(d, 0, 0, {SampleFrame{{SampleValue::i16(1), SampleValue::i16(2)}, 4}});
    ASSERT_TRUE(ok);
    // The complement is worked out from the frame's service, 4 giving 0xFB, and each sample is
    // written low byte first.
    EXPECT_EQ(ok->frame_bytes, (std::vector<std::uint8_t>{4, 0xFB, 1, 0, 2, 0}));
    // With one sample for two channels, the index reported is that of the first channel left
    // without a sample.
    EXPECT_EQ(error_text(sample_stream_recording_from_frames(d, 0, 0, {SampleFrame{{SampleValue::i16(1)}, 0}})),
              "ChannelIndexOutOfRange { channel_index: 1, channel_count: 2 }");
    EXPECT_EQ(error_text(sample_stream_recording_from_frames(
                  d, 0, 0, {SampleFrame{{SampleValue::i16(1), SampleValue::f32(2)}, 0}})),
              "InvalidFormat { format: \"b: frame 0 holds a F32 sample\" }");
}

TEST(FrameDecodingPass, DecodesWholeFramesOnly) {
    const auto d = fixture::descriptor({fixture::channel("a")});
    fixture::FrameWriter w{d};
    w.frame(0, {1}).frame(2, {2}).raw({0, 0xFF});  // 2.5 frames
    // The two spare bytes are passed over and two frames come back, whereas
    // `load_sample_stream_recording` refuses such a payload as a partial frame.
    auto frames = decode_sample_frames(w.bytes, d.channels, 5);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[1], (SampleFrame{{SampleValue::i16(2)}, 2}));
}

}  // namespace
