/*
 * Runs sample-stream sessions through admission and then through dumping, comparing refusals by
 * their debugging text or error type. Frames reach admission as protocol records holding hex
 * bodies, or as raw frame bytes, and both paths must yield the same session apart from checksums,
 * which raw bytes do not carry. Separate tests follow an intent from its JSON text into the writer
 * options and into the outcome of an admission. The dump tests admit raw frames first, then select
 * among them by time, sequence, index, channel, count and bytes.
 */
#include "observation-core/sample_stream/inspection.h"

#include <gtest/gtest.h>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;

// The frame size is set after the projection, so a test can claim a size that the channel does not
// give. The one channel "a" makes frames of 4 bytes (service, complement and a 16-bit sample), and
// `protocol_descriptor(1, 9)` is refused because it claims 9.
ProtocolSampleStreamDescriptor protocol_descriptor(std::uint16_t version = 2, std::uint64_t frame_size = 4) {
    auto d = fixture::descriptor({fixture::channel("a")});
    d.format_version = version;
    auto p = *project_sample_stream_descriptor(d);
    p.frame_size_bytes = frame_size;
    return p;
}

// Sequence, sample index and timestamp all follow from `i`, at 1000 us a frame, so a list built
// with 0, 1, 2 is in order and on time. The source timestamp 77, the flag "ignored" and the status
// `verified` are claims that admission must not carry over.
ProtocolSampleStreamFrame frame(std::uint64_t i, std::string hex, std::uint8_t service,
                                std::optional<std::uint64_t> checksum = std::nullopt) {
    ProtocolSampleStreamFrame f;
    f.metadata.sequence = i;
    // Two hex digits make a byte, so "01fe0a00" gives 4. The length has to be taken before `hex`
    // is moved into the body below.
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

// No intent is sent, so a refusal here comes from the descriptor or the frames and not from writer
// options.
std::string admit_text(const ProtocolSampleStreamDescriptor& d, const std::vector<ProtocolSampleStreamFrame>& frames) {
    auto r = admit_sample_stream_inspection_session({d, frames, std::nullopt});
    return r ? "ok" : debugging_form(r.error());
}

TEST(InspectionAdmission, AdmitsAndBuildsItsOwnMetadata) {
    const auto d = protocol_descriptor();
    // The bodies are service, complement and a little-endian sample: "01fe0a00" is service 1,
    // complement 0xFE and the sample 0x000A, which is 10. Only frame 1 brings a checksum.
    const std::vector<ProtocolSampleStreamFrame> frames{frame(0, "01fe0a00", 1), frame(1, "00ff0b00", 0, 99),
                                                        frame(2, "08f70c00", 8)};
    auto s = admit_sample_stream_inspection_session({d, frames, std::nullopt});
    ASSERT_TRUE(s) << debugging_form(s.error());
    EXPECT_EQ(s->recording.frame_count(), 3u);
    EXPECT_EQ(s->recording.sample(0, 0), SampleValue::i16(10));
    auto meta = s->frame_metadata();
    // The flags are worked out anew from the service byte, so service 1 gives the marker flag and
    // the record's own "ignored" is gone.
    EXPECT_EQ(meta[0].quality_flags, std::vector<std::string>{"contains_marker"});
    EXPECT_EQ(meta[0].integrity.status, ProtocolSampleStreamFrameIntegrityStatus::not_present);
    EXPECT_FALSE(meta[0].source_timestamp_us);
    // The record claimed `verified`, but a checksum that merely came with the frame is reported as
    // `provided`. Without a checksum, as in frame 0, the same claim becomes `not_present`.
    EXPECT_EQ(meta[1].integrity,
              (ProtocolSampleStreamFrameIntegrity{ProtocolSampleStreamFrameIntegrityStatus::provided, 99}));
    EXPECT_EQ(meta[2].timestamp_us, 2000u);
    // The total is that of the stored image: the 4-byte descriptor length, the descriptor itself,
    // and 3 frames of 4 bytes.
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
    // Raw bytes have no place for frame 1's checksum. With that one difference levelled, the
    // metadata of both paths must agree in full.
    meta[1].integrity = {ProtocolSampleStreamFrameIntegrityStatus::not_present, std::nullopt};
    EXPECT_EQ(direct_meta, meta);

    // An empty frame list is a valid session with zero frames, not an error.
    const std::vector<ProtocolSampleStreamFrame> empty;
    auto no_frames = admit_sample_stream_inspection_session({d, empty, std::nullopt});
    ASSERT_TRUE(no_frames);
    EXPECT_EQ(no_frames->recording.frame_count(), 0u);
}

TEST(InspectionAdmission, Refusals) {
    const auto d = protocol_descriptor();
    // Starts from a frame that would be admitted and spoils it through `edit`, so that the refusal
    // can be traced to that edit. `i` must match the frame's place in the list, or the sequence
    // check would speak first.
    auto with = [](std::function<void(ProtocolSampleStreamFrame&)> edit, std::uint64_t i = 0) {
        auto f = frame(i, "01fe0a00", 1);
        edit(f);
        return f;
    };
    struct Case {
        const char* name;
        ProtocolSampleStreamDescriptor d;
        std::vector<ProtocolSampleStreamFrame> frames;
        std::string text;
    };
    // Expected texts pin the values reported as well as the kind of error. In "01FE0A00" the first
    // refused digit is the "F" at position 2, counted from zero, so hex bodies have to be lower
    // case.
    const Case cases[] = {
        {"upper-case hex",
         d,
         {with([](auto& f) { f.body_hex = "01FE0A00"; })},
         "ProtocolAdmissionInvalidHex { reason: NonHexCharacter { position: 2 } }"},
        {"odd hex",
         d,
         {with([](auto& f) { f.body_hex = "01fe0a0"; })},
         "ProtocolAdmissionInvalidHex { reason: OddLength { len: 7 } }"},
        {"sequence",
         d,
         {frame(0, "01fe0a00", 1), frame(0, "01fe0a00", 1)},
         "ProtocolAdmissionFrameSequenceMismatch { expected: 1, actual: 0 }"},
        {"body length",
         d,
         {with([](auto& f) { f.metadata.body_len = 5; })},
         "ProtocolAdmissionBodyLengthMismatch { metadata_body_len: 5, body_hex_byte_count: 4 }"},
        {"short body",
         d,
         {with([](auto& f) {
             // The stated length is lowered along with the body. Otherwise the body length
             // mismatch would be reported, as in the case above, and the comparison of 3 bytes
             // with the 4-byte frame would not be seen.
             f.body_hex = "01fe0a";
             f.metadata.body_len = 3;
         })},
         "PartialFrame { frame_bytes: 3, frame_size: 4 }"},
        {"bad complement",
         d,
         {with([](auto& f) { f.body_hex = "01ff0a00"; })},
         "InvalidServiceInverse { frame_index: 0, service: 1, inverse: 255 }"},
        {"service",
         d,
         {with([](auto& f) { f.metadata.service = 3; })},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"service\", expected: 1, actual: 3 }"},
        {"timestamp",
         d,
         {frame(0, "01fe0a00", 1), with([](auto& f) { f.metadata.timestamp_us = 999; }, 1)},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"timestamp_us\", expected: 1000, actual: 999 }"},
        {"v1 frame size mismatch",
         protocol_descriptor(1, 9),
         {},
         "ProtocolAdmissionFrameMetadataMismatch { field: \"descriptor.frame_size_bytes\", expected: 4, actual: 9 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(admit_text(c.d, c.frames), c.text) << c.name;
}

// With no intent the options are defaults and the stream limit follows the image length, 70 giving
// 70. With an intent, its own values are used instead.
TEST(InspectionAdmission, WriterOptionsFromTheRequestIntent) {
    const auto defaults = sample_stream_writer_options_from_intent(std::nullopt, 0);
    EXPECT_EQ(defaults.visualization, VisualizationIntent::none);
    EXPECT_EQ(defaults.storage.kind, StorageIntent::Kind::none);
    EXPECT_EQ(defaults.storage_overflow, StorageOverflowPolicy::best_effort_live_first);
    EXPECT_EQ(defaults.recording_limit_policy, RecordingLimitPolicy::stop_at_limit);
    EXPECT_EQ(defaults.max_stream_bytes, 1u);  // an empty image still gets a limit the writer accepts
    EXPECT_EQ(defaults.storage_buffer_max_bytes, 16777216u);
    EXPECT_EQ(sample_stream_writer_options_from_intent(std::nullopt, 70).max_stream_bytes, 70u);

    auto intent = codec::read_json_text<ProtocolSampleStreamInspectionIntent>(
        R"({"visualization":"plorimeth","storage":{"promote_on_complete":{"name":"bench-run"}},)"
        R"("storage_overflow":"strict_lossless","recording_limit_policy":"rolling_window",)"
        R"("max_stream_bytes":4096,"storage_buffer_max_bytes":512})");
    ASSERT_TRUE(intent) << intent.error().to_string();
    const auto o = sample_stream_writer_options_from_intent(*intent, 70);
    EXPECT_EQ(o.visualization, VisualizationIntent::plorimeth);
    EXPECT_EQ(o.storage.kind, StorageIntent::Kind::promote_on_complete);
    EXPECT_EQ(o.storage.name, "bench-run");
    EXPECT_EQ(o.storage_overflow, StorageOverflowPolicy::strict_lossless);
    EXPECT_EQ(o.recording_limit_policy, RecordingLimitPolicy::rolling_window);
    EXPECT_EQ(o.max_stream_bytes, 4096u);  // the intent's own limit, not the image length
    EXPECT_EQ(o.storage_buffer_max_bytes, 512u);
    // Replacing only the storage alternative reaches the temporary kind without a second JSON
    // text.
    intent->storage.value = ProtocolSampleStreamStorageIntentTemporary{};
    EXPECT_EQ(sample_stream_writer_options_from_intent(*intent, 70).storage.kind, StorageIntent::Kind::temporary);
}

// The session as a client sends it: read from its JSON text, then admitted
// with its intent handed to the writer.
TEST(InspectionAdmission, AdmitsTheRequestRecordWithItsIntent) {
    std::string descriptor;
    write_protocol_sample_stream_descriptor(protocol_descriptor(), descriptor);
    // The two frames use the two accepted spellings of metadata: an object with named fields, and
    // an array whose values go by position. In the array the null stands where the optional source
    // timestamp goes, between the timestamp 1000 and the service 0.
    const std::string frames =
        R"([{"metadata":{"sequence":0,"body_len":4,"sample_index":0,"timestamp_us":0,"service":1,)"
        R"("quality_flags":[],"integrity":{"status":"provided","checksum":7}},"body_hex":"01fe0a00"},)"
        R"({"metadata":[1,4,1,1000,null,0,[],{"status":"not_present"}],"body_hex":"00ff0b00"}])";
    // `intent` is pasted just before the closing brace, so it must be empty or begin with its own
    // comma.
    auto read = [&](std::string intent) {
        return codec::read_json_text<ProtocolSampleStreamInspectionSession>(R"({"descriptor":)" + descriptor +
                                                                            R"(,"frames":)" + frames + intent + "}");
    };

    auto plain = read("");
    ASSERT_TRUE(plain) << plain.error().to_string();
    auto admitted = admit_sample_stream_inspection_session(*plain);
    ASSERT_TRUE(admitted) << debugging_form(admitted.error());
    EXPECT_EQ(admitted->recording.frame_count(), 2u);
    // The object form's checksum 7 survives the JSON reading and is reported as `provided`.
    EXPECT_EQ(admitted->frame_metadata()[0].integrity.status, ProtocolSampleStreamFrameIntegrityStatus::provided);
    EXPECT_EQ(admitted->writer_outcome.admission.storage.status,
              ProtocolSampleStreamSinkAdmissionStatus::not_requested);

    auto stored = read(R"(,"intent":{"visualization":"none","storage":"temporary",)"
                       R"("storage_overflow":"best_effort_live_first","max_stream_bytes":1048576,)"
                       R"("storage_buffer_max_bytes":1048576})");
    ASSERT_TRUE(stored) << stored.error().to_string();
    auto kept = admit_sample_stream_inspection_session(*stored);
    ASSERT_TRUE(kept) << debugging_form(kept.error());
    // Asking for temporary storage shows in two places: the sink's admission status and the
    // commands issued for it. The session without an intent reports `not_requested`.
    EXPECT_EQ(kept->writer_outcome.admission.storage.status, ProtocolSampleStreamSinkAdmissionStatus::accepted);
    EXPECT_FALSE(kept->writer_outcome.storage_commands.empty());

    // An intent the writer refuses fails the admission as a whole.
    auto refused = read(R"(,"intent":{"visualization":"none","storage":"temporary",)"
                        R"("storage_overflow":"best_effort_live_first","max_stream_bytes":0,)"
                        R"("storage_buffer_max_bytes":1048576})");
    // A limit of zero reads as well-formed JSON, so the refusal has to come from admission.
    // Defaults avoid it by using at least 1.
    ASSERT_TRUE(refused);
    auto failed = admit_sample_stream_inspection_session(*refused);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(std::holds_alternative<SampleStreamError::InvalidSessionIntent>(failed.error().value));
}

TEST(SampleStreamDump, RequestBoundsSelectAndAreEchoed) {
    const auto d = protocol_descriptor();
    std::vector<std::uint8_t> bytes;
    // Sample `i` goes into frame `i`, and the frames fall at 0, 1000, 2000 and 3000 us. Starting
    // at 1000 us and ending with sequence 2 therefore leaves frames 1 and 2.
    for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), {0, 0xFF, static_cast<std::uint8_t>(i), 0});
    const auto s = *admit_sample_stream_frame_bytes(d, bytes);
    auto bounds = codec::read_json_text<ProtocolSampleStreamDumpBounds>(
        R"({"start_timestamp_us":1000,"end_frame_sequence":2,"channel_ids":["a"]})");
    ASSERT_TRUE(bounds) << bounds.error().to_string();
    // Copied first because the bounds are moved into the dump, which must hand them back
    // unchanged.
    const auto expected_echo = *bounds;
    auto dump = build_sample_stream_dump(s, std::move(*bounds));
    ASSERT_TRUE(dump) << debugging_form(dump.error());
    ASSERT_EQ(dump->frames.size(), 2u);
    EXPECT_EQ(dump->frames[0].sample_index, 1u);
    EXPECT_EQ(dump->frame_metadata[1].sequence, 2u);
    EXPECT_EQ(dump->bounds, expected_echo);
    // Frames left out by the requested range do not count as truncation; a cap that cuts the
    // selection short does.
    EXPECT_FALSE(dump->truncated);
}

TEST(SampleStreamDump, BoundsCapsAndByteLimit) {
    const auto d = protocol_descriptor();
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 5; ++i) bytes.insert(bytes.end(), {0, 0xFF, static_cast<std::uint8_t>(i), 0});
    const auto s = *admit_sample_stream_frame_bytes(d, bytes);
    // Bounds with nothing set are refused, so a caller cannot ask for a whole recording by
    // default.
    EXPECT_EQ(debugging_form(build_sample_stream_dump(s, {}).error()), "DumpBoundsRequired");

    SampleStreamDumpBounds capped;
    capped.frame_count_limit = 2;
    auto two = build_sample_stream_dump(s, capped);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->frames.size(), 2u);
    EXPECT_TRUE(two->truncated);
    EXPECT_EQ(two->descriptor.frame_size_bytes, 4u);

    SampleStreamDumpBounds exact;
    // Both ends are inclusive: 3 to 3 selects one frame rather than none.
    exact.start_sample_index = 3;
    exact.end_sample_index = 3;
    auto one = build_sample_stream_dump(s, exact);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->frames.size(), 1u);
    EXPECT_EQ(one->frames[0].samples.at(0).integer, 3);
    EXPECT_FALSE(one->truncated);

    // Naming a channel is enough to count as a bound, and it limits no frames, so all 5 come back.
    // An unknown name is an error, not an empty selection.
    SampleStreamDumpBounds channels;
    channels.channel_ids = {"a"};
    EXPECT_EQ(build_sample_stream_dump(s, channels)->frames.size(), 5u);
    channels.channel_ids = {"zz"};
    EXPECT_TRUE(std::holds_alternative<SampleStreamError::UnknownViewChannel>(
        build_sample_stream_dump(s, channels).error().value));

    SampleStreamDumpBounds tiny;
    // Ten bytes hold no frame's readout. The dump still succeeds, empty and marked truncated, so a
    // caller has to look at `truncated` to tell this from a range without frames.
    tiny.byte_limit = 10;
    auto none = build_sample_stream_dump(s, tiny);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->frames.empty());
    EXPECT_TRUE(none->truncated);

    std::string text;
    write_sample_frame_readout(one->frames[0], text);
    EXPECT_EQ(text, R"({"sequence":3,"sample_index":3,"timestamp_us":3000,"service":0,"quality_flags":[],)"
                    R"("samples":[{"channel_id":"a","raw_value":3}]})");

    // One decoded frame is passed with an empty metadata list. The two lists are matched by
    // position, so unequal lengths are refused.
    const std::vector<SampleFrame> frames{s.recording.frame(0)};
    EXPECT_EQ(debugging_form(dump_sample_stream_frames(s.recording, frames, {}, capped).error()),
              "ProtocolProjectionFailed { reason: \"sample-stream dump frame metadata length does not match decoded "
              "frames\" }");
}

}  // namespace
