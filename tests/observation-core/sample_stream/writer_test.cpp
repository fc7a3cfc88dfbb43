/*
 * Feeds encoded sample streams to the recording writer and inspects the outcome that finish
 * returns: frame counts, stored image, storage commands, status and warnings. The input is a
 * length-prefixed JSON descriptor followed by four-byte frames, built by stream and pushed by run
 * in pieces of a chosen size. Tests that need the writer between calls drive create, push and
 * finish themselves. The limits are small enough that the byte count at which each policy acts can
 * be checked by hand.
 */
#include "observation-core/sample_stream/writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/observation-core/sample_stream/fixture.h"

namespace {

using namespace sample_stream;
using Pressure = ProtocolSampleStreamStoragePressureStatus;

SampleStreamWriterOptions options(StorageIntent::Kind storage = StorageIntent::Kind::temporary,
                                  std::uint64_t max_stream_bytes = 1 << 20, std::uint64_t buffer = 1 << 20) {
    SampleStreamWriterOptions o;
    o.storage.kind = storage;
    o.max_stream_bytes = max_stream_bytes;
    o.storage_buffer_max_bytes = buffer;
    return o;
}

// The descriptor is static so that the returned reference stays valid and the tests share one
// frame layout.
const SampleStreamDescriptor& one_channel() {
    static const auto d = fixture::descriptor({fixture::channel("a")});
    return d;
}

// The stream of `frames` frames of one i16 channel (4 bytes each); frame i
// holds i and, when flagged, the invalid bit.
std::vector<std::uint8_t> stream(std::size_t frames, std::initializer_list<std::size_t> invalid = {}) {
    fixture::FrameWriter w(one_channel());
    for (std::size_t i = 0; i < frames; ++i) {
        const bool bad = std::find(invalid.begin(), invalid.end(), i) != invalid.end();
        w.frame(bad ? 0x08 : 0, {double(i)});
    }
    return fixture::stored_image(one_channel(), w.bytes);
}

// A stream of zero frames is just the length prefix and descriptor, so its size is the offset of
// the first frame.
std::size_t header_len() { return stream(0).size(); }

// The first error from create, push or finish ends the run and is returned, so callers cannot tell
// from the result alone which stage failed. Each run starts with an unclaimed visualization flag.
// The default piece size pushes the whole stream at once.
Result<SampleRecordingOutcome> run(SampleStreamWriterOptions o, const std::vector<std::uint8_t>& bytes,
                                   std::size_t piece = SIZE_MAX) {
    bool claimed = false;
    auto w = SampleRecordingWriter::create(std::move(o), std::nullopt, claimed);
    if (!w) return std::unexpected(w.error());
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        if (auto r = w->push(std::span(bytes).subspan(at, n)); !r) return std::unexpected(r.error());
    }
    return SampleRecordingWriter::finish(std::move(*w));
}

TEST(SampleRecordingWriter, PiecesOfAnySizeGiveTheSameImage) {
    const auto bytes = stream(5, {1});
    // Pieces of 1, 3 and 7 bytes split the length prefix, the descriptor and the four-byte frames
    // at differing places, so the writer must carry partial data between pushes.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
        auto out = run(options(), bytes, piece);
        ASSERT_TRUE(out) << piece << ": " << debugging_form(out.error());
        EXPECT_EQ(*out->storage_image, bytes) << piece;
        EXPECT_EQ(out->frames_admitted, 5u);
        EXPECT_EQ(out->frames_retained, 5u);
        // Five frames span 5000 us, one millisecond each. The flagged frame 1 is retained and
        // counted in the warning rather than dropped.
        EXPECT_EQ(out->retained_window, (ProtocolPlorimethTimeExtent{0, 5000}));
        ASSERT_EQ(out->warnings.size(), 1u);
        EXPECT_EQ(out->warnings[0].message, "1 sample positions in the retained recording have unavailable values");
        ASSERT_GE(out->storage_commands.size(), 3u);
        EXPECT_EQ(std::get<StorageCommand::Open>(out->storage_commands.front().value).uri,
                  "artifact://sample-streams/last-session");
        EXPECT_TRUE(std::holds_alternative<StorageCommand::Header>(out->storage_commands[1].value));
        EXPECT_EQ(std::get<StorageCommand::Finish>(out->storage_commands.back().value).total_len, bytes.size());
        EXPECT_TRUE(out->storage_status.bytes_available);
        // No staging root was passed, so the sidecar reports a warning while the recording itself
        // still succeeds.
        EXPECT_EQ(out->tile_sidecar->warnings.at(0).code, "sample_stream_plorimeth_tile_sidecar_staging_unavailable");
    }
}

// With a staging root the sidecar runs to its end, and finish hands back its
// level summaries but leaves no staging folder behind: the writer has no
// artifact to publish it into.  Without storage no sidecar runs at all.
TEST(SampleRecordingWriter, SidecarStagingIsRemovedAtFinish) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path root = fs::temp_directory_path() / ("writer-staging-" + std::to_string(::getpid()));
    struct Case {
        StorageIntent::Kind storage;
        bool sidecar;
    } cases[] = {{StorageIntent::Kind::temporary, true}, {StorageIntent::Kind::none, false}};
    for (const auto& c : cases) {
        // Clearing the root before each case means that whatever is found afterwards was left by
        // that case.
        fs::remove_all(root);
        bool claimed = false;
        auto w = SampleRecordingWriter::create(options(c.storage), root, claimed);
        ASSERT_TRUE(w) << debugging_form(w.error());
        ASSERT_TRUE(w->push(stream(300)));
        auto out = SampleRecordingWriter::finish(std::move(*w));
        ASSERT_TRUE(out) << debugging_form(out.error());
        ASSERT_EQ(out->tile_sidecar.has_value(), c.sidecar);
        if (c.sidecar) {
            EXPECT_TRUE(out->tile_sidecar->warnings.empty());
            EXPECT_FALSE(out->tile_sidecar->staging_directory);
            ASSERT_EQ(out->tile_sidecar->levels.size(), 16u);
            EXPECT_EQ(out->tile_sidecar->levels[0].tiles_written, (std::vector<std::uint64_t>{0, 1, 2}));
            EXPECT_EQ(out->tile_sidecar->sample_time_extent, (ProtocolPlorimethTimeExtent{0, 300000}));
        }
        // Both outcomes are accepted: the root may never have been created, or it may exist but be
        // empty.
        EXPECT_TRUE(!fs::exists(root) || fs::is_empty(root)) << "staging left behind";
    }
    fs::remove_all(root);
}

TEST(SampleRecordingWriter, DescriptorLengthLimit) {
    auto image = stream(0);
    // The first four bytes are the length prefix, so the JSON text starts at offset 4.
    const std::string json(image.begin() + 4, image.end());
    auto with_length = [&](std::uint32_t n) {
        // Trailing spaces are valid JSON whitespace, so padding changes the length without
        // changing the descriptor. The prefix is then written low byte first.
        std::string padded = json + std::string(n > json.size() ? n - json.size() : 0, ' ');
        std::vector<std::uint8_t> out(4 + padded.size());
        for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(n >> (8 * k));
        std::copy(padded.begin(), padded.end(), out.begin() + 4);
        return out;
    };
    // The limit is inclusive: 65536 bytes pass and one more is refused.
    EXPECT_TRUE(run(options(), with_length(65536)));
    EXPECT_EQ(debugging_form(run(options(), with_length(65537)).error()),
              "DescriptorLengthExceedsLimit { descriptor_len: 65537, limit: 65536 }");
}

TEST(SampleRecordingWriter, StopAtLimitKeepsFramesBelowTheCut) {
    const auto bytes = stream(5);
    const std::uint64_t limit = header_len() + 4 * 2 + 2;  // two frames and half of the third
    bool claimed = false;
    auto w = SampleRecordingWriter::create(options(StorageIntent::Kind::temporary, limit), std::nullopt, claimed);
    ASSERT_TRUE(w);
    // The error gives the size the whole push would have reached, not the point where the cut
    // fell.
    EXPECT_EQ(debugging_form(w->push(bytes).error()),
              "StreamExceedsMaxBytes { stream_len: " + std::to_string(bytes.size()) +
                  ", max_bytes: " + std::to_string(limit) + " }");
    // These four bytes form a complete frame, yet the writer stays stopped and refuses them with
    // the same error. finish still succeeds afterwards with the two whole frames from before the
    // cut.
    const std::vector<std::uint8_t> more{0, 0xFF, 0, 0};
    EXPECT_TRUE(std::holds_alternative<SampleStreamError::StreamExceedsMaxBytes>(w->push(more).error().value));
    auto out = SampleRecordingWriter::finish(std::move(*w));
    ASSERT_TRUE(out) << debugging_form(out.error());
    EXPECT_EQ(out->frames_retained, 2u);
    EXPECT_EQ(out->storage_status.pressure, Pressure::stopped);
    // The limit here is far below a megabyte, and the message still says 1 MB.
    EXPECT_EQ(out->storage_status.message, "Reached the maximum recording size of 1 MB; showing what was recorded.");
    EXPECT_EQ(out->warnings.at(0).code, "sample_stream_max_stream_bytes_reached");
    EXPECT_FALSE(out->storage_status.bytes_available);
}

TEST(SampleRecordingWriter, RollingWindowKeepsTheNewestFrames) {
    // Under the rolling policy the 14 bytes cover frames alone, without the header. Three whole
    // frames take 12 bytes, so of five frames 0 and 1 are dropped.
    auto o = options(StorageIntent::Kind::temporary, 14, 1);  // 3.5 frames of 4 bytes
    o.recording_limit_policy = RecordingLimitPolicy::rolling_window;
    auto out = run(o, stream(5, {0, 3}), 9);
    ASSERT_TRUE(out) << debugging_form(out.error());
    EXPECT_EQ(out->frames_dropped, 2u);
    EXPECT_EQ(out->frames_retained, 3u);
    EXPECT_EQ(out->retained_window, (ProtocolPlorimethTimeExtent{2000, 5000}));
    // The frames are read from the next to last command, the one just before the closing command.
    const auto& frames =
        std::get<StorageCommand::Frames>(out->storage_commands.at(out->storage_commands.size() - 2).value);
    EXPECT_EQ(frames.first_frame_index, 2u);
    EXPECT_EQ(frames.frame_count, 3u);
    // Each frame is a service byte, its bitwise complement, then the i16 value low byte first:
    // 0x08, 0xF7, 3, 0 is the invalid frame holding 3.
    EXPECT_EQ(frames.bytes, (std::vector<std::uint8_t>{0, 0xFF, 2, 0, 0x08, 0xF7, 3, 0, 0, 0xFF, 4, 0}));
    ASSERT_EQ(out->warnings.size(), 2u);
    // Frames 0 and 3 were both flagged, but 0 has left the window, so the count is 1.
    EXPECT_EQ(out->warnings[0].message, "1 sample positions in the retained recording have unavailable values");
    EXPECT_EQ(out->warnings[1].code, "sample_stream_rolling_window_overwriting");
    EXPECT_EQ(out->storage_status.buffer_limit_bytes, 14u);  // raised to the limit

    // A window of 3 bytes cannot hold a single four-byte frame, which is an error rather than an
    // empty recording.
    o.max_stream_bytes = 3;
    EXPECT_EQ(debugging_form(run(o, stream(1)).error()),
              "RecordingLimitBelowFrameSize { effective_limit_bytes: 3, frame_size: 4 }");
}

TEST(SampleRecordingWriter, BufferOverflowPolicies) {
    // Twenty frames make 80 bytes against a buffer of 40. With the default overflow policy storage
    // is aborted and nothing is promoted, but the run succeeds and all 20 frames are still
    // admitted.
    auto best = options(StorageIntent::Kind::promote_on_complete, 1 << 20, 40);
    best.storage.name = "Motor_Run.01";
    auto out = run(best, stream(20));
    ASSERT_TRUE(out);
    EXPECT_TRUE(std::holds_alternative<StorageCommand::Abort>(out->storage_commands.back().value));
    EXPECT_EQ(std::get<StorageCommand::Abort>(out->storage_commands.back().value).message, "storage buffer overflow");
    EXPECT_FALSE(out->promotion);
    EXPECT_EQ(out->storage_status.message, "storage cannot keep up; live display continues");
    EXPECT_EQ(out->frames_admitted, 20u);

    // The same input under strict_lossless turns the overflow into an error for the whole run.
    auto strict = best;
    strict.storage_overflow = StorageOverflowPolicy::strict_lossless;
    EXPECT_TRUE(
        std::holds_alternative<SampleStreamError::RecordingBufferOverflow>(run(strict, stream(20)).error().value));

    best.storage_buffer_max_bytes = 1 << 20;
    auto promoted = run(best, stream(2));
    ASSERT_TRUE(promoted && promoted->promotion);
    // The identifier is lower-cased and its "_" and "." become "-", while the artifact URI keeps
    // the name as given.
    EXPECT_EQ(promoted->promotion->recording_identifier, "sample-stream-recording-motor-run-01");
    EXPECT_EQ(promoted->promotion->artifact_uri, "artifact://sample-streams/Motor_Run.01");
    // Dashes at either end are trimmed, and the space becomes a dash.
    EXPECT_EQ(promoted_recording_identifier("--A b--"), "sample-stream-recording-a-b");
}

TEST(SampleRecordingWriter, WithoutStorageAndVisualizationClaims) {
    // Two of the three frames are invalid, yet no warning appears, because that count concerns a
    // retained recording and nothing is stored here.
    auto none = run(options(StorageIntent::Kind::none), stream(3, {0, 1}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->storage_commands.empty());
    EXPECT_FALSE(none->storage_image);
    EXPECT_FALSE(none->storage_status.bytes_available);
    EXPECT_TRUE(none->warnings.empty());
    EXPECT_FALSE(none->tile_sidecar);

    // The flag is passed by reference and records whether a visualization sink is taken. With it
    // set and no storage, the writer would have no sink left, so create fails.
    bool claimed = true;
    auto live = options(StorageIntent::Kind::none);
    live.visualization = VisualizationIntent::plorimeth;
    EXPECT_TRUE(std::holds_alternative<SampleStreamError::VisualizationSinkAlreadyActive>(
        SampleRecordingWriter::create(live, std::nullopt, claimed).error().value));
    // With storage as a second sink the same request is accepted, even though the visualization is
    // already claimed.
    live.storage.kind = StorageIntent::Kind::temporary;
    auto w = SampleRecordingWriter::create(live, std::nullopt, claimed);
    ASSERT_TRUE(w);
    // Resetting the flag by hand frees the sink, and the next create takes it and sets the flag
    // again.
    claimed = false;
    auto fresh = SampleRecordingWriter::create(live, std::nullopt, claimed);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(claimed);
    ASSERT_TRUE(fresh->push(stream(1)));
    auto out = SampleRecordingWriter::finish(std::move(*fresh));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->admission.protocol().visualization, ProtocolSampleStreamSinkAdmissionStatus::accepted);
    EXPECT_EQ(out->frames_in_visualization_window, 1u);
}

TEST(SampleRecordingWriter, FinishNeedsWholeFrames) {
    auto bytes = stream(2);
    // Dropping the last byte leaves one whole frame and three bytes. push accepts this, since more
    // data could follow; finish is where the incomplete frame becomes an error.
    bytes.pop_back();
    bool claimed = false;
    auto w = SampleRecordingWriter::create(options(), std::nullopt, claimed);
    ASSERT_TRUE(w->push(bytes));
    EXPECT_EQ(debugging_form(SampleRecordingWriter::finish(std::move(*w)).error()),
              "PartialFrame { frame_bytes: 3, frame_size: 4 }");
    // Nothing was pushed, so even the four-byte length prefix is absent, and finish reports that
    // first.
    auto empty = SampleRecordingWriter::create(options(), std::nullopt, claimed);
    EXPECT_EQ(debugging_form(SampleRecordingWriter::finish(std::move(*empty)).error()),
              "MissingDescriptorLengthPrefix");
}

}  // namespace
